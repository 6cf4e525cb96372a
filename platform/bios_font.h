#pragma once
// The glyphs of the BIOS ROM's 8 x 8 character table, generated at build time
// from a console font (see tools/make_bios_font.cpp).

#include <cstdint>

namespace pc {

extern const uint8_t bios_font_glyphs[256][8];

}  // namespace pc
