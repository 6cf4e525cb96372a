#pragma once
// A PNG picture as vga3d-pcx takes it in: an indexed PNG with its indices
// and palette as stored, any other kind as 8-bit red, green, blue and
// alpha. Host-side code for the tools.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace png_picture {

struct picture {
    uint32_t width = 0;
    uint32_t height = 0;
    bool indexed = false;                         // a palette PNG of at most 8 bits a pixel
    std::vector<uint8_t> indices;                 // indexed: one a pixel, row by row
    std::vector<std::array<uint8_t, 3>> palette;  // indexed: the PLTE entries
    std::vector<std::array<uint8_t, 4>> rgba;     // every kind: each pixel's colour and alpha
};

// The most pixels read: those of the screen. A larger picture is not
// decoded, so that its size is reported without holding it.
constexpr uint64_t most_pixels = 320 * 200;

// Reads the PNG from `file`. False with the reason in `error` for a file
// that is no PNG, is damaged, or has more than most_pixels (its size is
// then still in `out`).
bool read(std::FILE* file, picture& out, std::string& error);

}  // namespace png_picture
