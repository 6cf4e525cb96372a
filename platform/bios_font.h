#pragma once
// The glyphs of the BIOS's character tables, generated at build time from
// console fonts (see tools/make_bios_font.cpp): the ROM's 8 x 8 table, and
// the VGA's 8 x 16 glyphs of text mode. One byte a row, bit 7 leftmost.

#include <cstdint>

namespace pc {

extern const uint8_t bios_font_glyphs[256][8];
extern const uint8_t vga_font_glyphs[256][16];

}  // namespace pc
