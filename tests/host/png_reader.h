#pragma once
// Reading a PNG back with libpng as it is stored: the colour type, depth,
// palette and the raw indices, without conversions.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct png_file {
    bool ok = false;
    uint32_t width = 0, height = 0;
    int colour_type = -1, bit_depth = 0;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> pixels;  // one byte a pixel when 8-bit indexed
};

png_file read_png(const std::string& path);

}  // namespace test
