#pragma once
// Writing 8-bit, one-plane, run-length-encoded PCX pictures with a 256-colour
// palette, so that tests and examples can make pictures and sprite sheets
// for the toolkit's PCX reader. Host-side code for tools and tests.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pcx {

struct image {
    int width = 320;
    int height = 200;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200);  // row by row
    std::array<std::array<uint8_t, 3>, 256> palette{};              // 8-bit components
};

enum class runs {
    per_line,      // every line encoded on its own, as most programs write
    across_lines,  // one stream of pixels, runs going on past the line ends
};

// The whole file: 128-byte header, encoded pixels, 0Ch and the palette.
std::vector<uint8_t> encode(const image& picture, runs mode = runs::per_line);
// False when the file cannot be written.
bool write_file(const std::string& path, const image& picture, runs mode = runs::per_line);

}  // namespace pcx
