#include "graphics/text.h"

#include <array>
#include <set>
#include <string>

#include "graphics/double_buffer.h"
#include "tests/graphics/mode13h_fixture.h"

namespace {

using glyph = std::array<uint8_t, 8>;

// Glyphs as the PC shows them, bit 7 leftmost.
constexpr glyph letter_a = {0x38, 0x6c, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0x00};
constexpr glyph smiling_face = {0x7e, 0x81, 0xa5, 0x81, 0xbd, 0x99, 0x81, 0x7e};  // code 1
constexpr glyph full_block = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};    // code 219

glyph rom_glyph(int code) {
    glyph g{};
    far_read(g.data(), far_add(rom_font, static_cast<uint32_t>(static_cast<int8_t>(code) * 8)), 8);
    return g;
}

class text_test : public mode13h_fixture {
  protected:
    // The 8 x 8 cell at (x, y) of a 320-byte-per-line frame, as bits.
    static glyph cell_bits(const std::vector<uint8_t>& frame, int x, int y, uint8_t color) {
        glyph g{};
        for (int r = 0; r < 8; ++r) {
            for (int b = 0; b < 8; ++b) {
                if (frame[static_cast<std::size_t>((y + r) * 320 + x + b)] == color) {
                    g[r] = static_cast<uint8_t>(g[r] | 0x80 >> b);
                }
            }
        }
        return g;
    }
};

TEST_F(text_test, the_bios_table_holds_the_pc_character_set) {
    EXPECT_EQ(rom_font, (far_ptr{0xf000, 0xfa6e}));
    EXPECT_EQ(rom_glyph(0), glyph{});
    EXPECT_EQ(rom_glyph(' '), glyph{});
    EXPECT_EQ(rom_glyph('A'), letter_a);
    EXPECT_EQ(rom_glyph(1), smiling_face);
    EXPECT_EQ(rom_glyph(219), full_block);
    // The symbols of codes 1 to 31 and every printable character have a
    // glyph of their own (the triangles 16, 17, 30, 31 are not the arrows
    // 24 to 27).
    std::set<glyph> seen;
    for (int code = 1; code < 127; ++code) {
        if (code == ' ') {
            continue;
        }
        EXPECT_NE(rom_glyph(code), glyph{}) << "code " << code;
        EXPECT_TRUE(seen.insert(rom_glyph(code)).second) << "code " << code;
    }
}

TEST_F(text_test, draw_char_sets_the_glyph_and_clears_or_keeps_the_rest) {
    paint_screen(9);
    draw_char(8, 16, 'A', 0x10e, 0);  // low byte of the colour: 14
    std::vector<uint8_t> bytes = screen();
    EXPECT_EQ(cell_bits(bytes, 8, 16, 14), letter_a);
    // The whole cell is drawn: every pixel not of the glyph is 0 ...
    glyph zeros = cell_bits(bytes, 8, 16, 0);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(zeros[r], static_cast<uint8_t>(~letter_a[r])) << "row " << r;
    }
    // ... and nothing outside it changes.
    for (int y = 16; y < 24; ++y) {
        for (int x = 8; x < 16; ++x) {
            bytes[static_cast<std::size_t>(y * 320 + x)] = 9;
        }
    }
    expect_only(bytes, {}, 0, 9);

    paint_screen(9);
    draw_char(8, 16, 'A', 14, 1);
    bytes = screen();
    EXPECT_EQ(cell_bits(bytes, 8, 16, 14), letter_a);
    glyph kept = cell_bits(bytes, 8, 16, 9);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(kept[r], static_cast<uint8_t>(~letter_a[r])) << "row " << r;
    }
}

TEST_F(text_test, codes_above_127_draw_the_upper_half_of_the_character_set) {
    paint_screen(9);
    draw_char(0, 0, 219, 3, 0);
    draw_char(8, 0, -37, 4, 0);  // the same code as a signed byte
    draw_char(16, 0, 219 + 256, 5, 0);
    std::vector<uint8_t> bytes = screen();
    EXPECT_EQ(cell_bits(bytes, 0, 0, 3), full_block);
    EXPECT_EQ(cell_bits(bytes, 8, 0, 4), full_block);
    EXPECT_EQ(cell_bits(bytes, 16, 0, 5), full_block);
}

TEST_F(text_test, strings_draw_one_cell_per_byte) {
    paint_screen(9);
    draw_string(0, 0, 7, "", 0);
    expect_only(screen(), {}, 0, 9);

    std::string forty(40, 'A');
    forty[39] = '\xdb';  // every byte is a glyph, control characters too
    forty[38] = '\n';
    draw_string(0, 8, 7, forty.c_str(), 0);
    std::vector<uint8_t> bytes = screen();
    for (int i = 0; i < 38; ++i) {
        EXPECT_EQ(cell_bits(bytes, 8 * i, 8, 7), letter_a) << "cell " << i;
    }
    EXPECT_EQ(cell_bits(bytes, 38 * 8, 8, 7), rom_glyph('\n'));
    EXPECT_EQ(cell_bits(bytes, 39 * 8, 8, 7), full_block);
    // The 40 cells cover the full width of lines 8 to 15, and no more.
    for (std::size_t i = 8 * 320; i < 16 * 320; ++i) {
        ASSERT_TRUE(bytes[i] == 7 || bytes[i] == 0) << "byte " << i;
        bytes[i] = 9;
    }
    expect_only(bytes, {}, 0, 9);
}

TEST_F(text_test, the_db_forms_draw_into_the_double_buffer_only) {
    ASSERT_EQ(create_double_buffer(200), 1);
    paint_screen(9);
    draw_char_db(0, 0, 'A', 6, 1);
    draw_string_db(0, 8, 5, "AA", 0);
    std::vector<uint8_t> frame = window(double_buffer, 64000);
    EXPECT_EQ(cell_bits(frame, 0, 0, 6), letter_a);
    EXPECT_EQ(cell_bits(frame, 0, 8, 5), letter_a);
    EXPECT_EQ(cell_bits(frame, 8, 8, 5), letter_a);
    EXPECT_EQ(cell_bits(frame, 16, 8, 5), glyph{});
    expect_only(screen(), {}, 0, 9);
}

}  // namespace
