// The BIOS ROM's 8 x 8 character table. Programs find the glyphs of codes 0
// to 127 at F000h:FA6Eh, 8 bytes a glyph, bit 7 the leftmost pixel. The 1024
// bytes just below hold the glyphs of codes 128 to 255, so that a program
// taking the code as a signed byte (code * 8 from the table) still finds a
// glyph for every code.

#include "platform/bios_font.h"

#include <algorithm>

#include "platform/devices.h"
#include "platform/ram.h"

namespace pc {
namespace {

constexpr uint32_t lower_half = bios_rom + 0xfa6e;
constexpr uint32_t upper_half = lower_half - 128 * 8;

}  // namespace

void install_bios_font() {
    const uint8_t* glyphs = &bios_font_glyphs[0][0];
    std::copy(glyphs, glyphs + 128 * 8, ram().begin() + lower_half);
    std::copy(glyphs + 128 * 8, glyphs + 256 * 8, ram().begin() + upper_half);
}

}  // namespace pc
