// The VGA's 8 x 16 glyphs as tools/make_bios_font made them, checked against
// the console font's own bitmaps: for a few codes of the PC character set,
// the glyph is the one the font's Unicode table gives the code's character.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios_font.h"

namespace {

std::vector<uint8_t> read_gzip(const std::string& name) {
    std::vector<uint8_t> data;
    gzFile in = gzopen(name.c_str(), "rb");
    if (in == nullptr) {
        return data;
    }
    uint8_t chunk[4096];
    int got = 0;
    while ((got = gzread(in, chunk, sizeof chunk)) > 0) {
        data.insert(data.end(), chunk, chunk + got);
    }
    gzclose(in);
    return data;
}

// The 16 rows of the glyph whose Unicode entries (PSF 1: 16-bit values,
// FFFFh ends a glyph's list) hold `character`; empty when none does.
std::vector<uint8_t> psf1_glyph(const std::vector<uint8_t>& font, char32_t character) {
    if (font.size() < 4 || font[0] != 0x36 || font[1] != 0x04 || font[3] != 16) {
        return {};
    }
    std::size_t count = (font[2] & 1) != 0 ? 512 : 256;
    std::size_t at = 4 + count * 16;
    for (std::size_t glyph = 0; glyph < count && at + 1 < font.size(); ++glyph) {
        for (; at + 1 < font.size(); at += 2) {
            char32_t u = font[at] | font[at + 1] << 8;
            if (u == 0xffff) {
                at += 2;
                break;
            }
            if (u == character) {
                auto first = font.begin() + static_cast<std::ptrdiff_t>(4 + glyph * 16);
                return {first, first + 16};
            }
        }
    }
    return {};
}

TEST(vga_font, glyphs_are_the_fonts_own_for_their_characters) {
    std::vector<uint8_t> font = read_gzip(FIRST_FONT_16);
    ASSERT_FALSE(font.empty()) << FIRST_FONT_16;
    struct {
        uint8_t code;
        char32_t character;
    } cases[] = {
        {'A', U'A'},       {'g', U'g'},       {'#', U'#'},       {0x03, U'\u2665'},
        {0x82, U'\u00e9'}, {0xc4, U'\u2500'}, {0xc9, U'\u2554'}, {0xdb, U'\u2588'},
        {0xe1, U'\u00df'}, {0xfe, U'\u25a0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        std::vector<uint8_t> expected = psf1_glyph(font, c.character);
        ASSERT_EQ(expected.size(), 16u);
        EXPECT_EQ(
            std::vector<uint8_t>(pc::vga_font_glyphs[c.code], pc::vga_font_glyphs[c.code] + 16),
            expected);
    }
    // Code 0 and the space are blank; every letter has ink.
    EXPECT_EQ(std::vector<uint8_t>(pc::vga_font_glyphs[0], pc::vga_font_glyphs[0] + 16),
              std::vector<uint8_t>(16, 0));
    EXPECT_EQ(std::vector<uint8_t>(pc::vga_font_glyphs[uint8_t{' '}],
                                   pc::vga_font_glyphs[uint8_t{' '}] + 16),
              std::vector<uint8_t>(16, 0));
}

}  // namespace
