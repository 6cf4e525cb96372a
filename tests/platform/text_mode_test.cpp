// Text mode 3: the BIOS's text services and teletype, DOS and C library
// output into text memory, and the VGA's 720 x 400 scan-out of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios_font.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "tests/support/fake_host.h"

namespace {

// Integer division gives 14285714 ns, so 70 of these periods fall 20 ns short of a second.
constexpr uint64_t refresh_ns = 1'000'000'000 / 70;

// Column comes first here, while the BIOS packs the row into the high byte of DX; put_cursor and
// cursor do the swap.
struct cursor_at {
    int column, row;
    bool operator==(const cursor_at&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it must stay in
// the namespace of cursor_at.
void PrintTo(const cursor_at& c, std::ostream* os) {
    *os << "(" << c.column << ", " << c.row << ")";
}

class text_mode_test : public ::testing::Test {
  protected:
    test::fake_host host;
    std::unique_ptr<pc::picture> shot = std::make_unique<pc::picture>();

    void SetUp() override { pc::power_on(&host); }

    // Calls interrupt 10h with the function in AH. One register set serves as input and output, so
    // the caller gets back what the service left in it.
    static cpu_regs video(uint8_t function, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0,
                          uint16_t dx = 0) {
        cpu_regs regs;
        regs.ax = make_word(function, al);
        regs.bx = bx;
        regs.cx = cx;
        regs.dx = dx;
        int86(0x10, &regs, &regs);
        return regs;
    }
    static void put_cursor(int column, int row) {
        video(0x02, 0, 0, 0, make_word(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
    }
    static cursor_at cursor() {
        cpu_regs r = video(0x03);
        return {low_byte(r.dx), high_byte(r.dx)};
    }
    // The CRTC holds the cursor as a cell number, not a byte offset: column 1 of row 4 is 4 * 80 +
    // 1 = 321, kept as 01h and 41h.
    static uint16_t crtc_cursor() {
        const pc::vga_state& v = pc::vga();
        return static_cast<uint16_t>(v.crtc[pc::crtc_cursor_high] << 8 |
                                     v.crtc[pc::crtc_cursor_low]);
    }
    // A cell is two bytes, the code at the even address and the attribute after it. Column 5 of
    // row 3 is cell 245, so its code is at offset 490. Nothing checks the range: column 80 reads
    // the first cell of the next row.
    static uint8_t character(int column, int row) {
        return peek_byte(far_ptr{0xb800, static_cast<uint16_t>(2 * (row * 80 + column))});
    }
    static uint8_t attribute(int column, int row) {
        return peek_byte(far_ptr{0xb800, static_cast<uint16_t>(2 * (row * 80 + column) + 1)});
    }
    static std::string row_text(int row) {
        std::string text;
        for (int column = 0; column < 80; ++column) {
            text += static_cast<char>(character(column, row));
        }
        // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the result
        // is the empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    static void put_cell(int column, int row, uint8_t code, uint8_t attr) {
        poke_byte(far_ptr{0xb800, static_cast<uint16_t>(2 * (row * 80 + column))}, code);
        poke_byte(far_ptr{0xb800, static_cast<uint16_t>(2 * (row * 80 + column) + 1)}, attr);
    }
    static void type(const std::string& text) {
        for (char c : text) {
            video(0x0e, static_cast<uint8_t>(c));
        }
    }
    // Reads the last snapshot, not the live screen, so take_picture_at_frame must run after any
    // change. The value is a number into the picture's palette, and the stride of 720 fits text
    // mode only.
    uint8_t pixel(int x, int y) const {
        return shot->pixels[static_cast<std::size_t>(y) * 720 + x];
    }
    // The nine dots of line `line` of the cell at (column, row), as 1 where
    // they show `ink`.
    std::string dots(int column, int row, int line, uint8_t ink) const {
        std::string out;
        for (int dot = 0; dot < 9; ++dot) {
            // Cells are 9 x 16 dots, so the cell at column 5, row 3 begins at pixel (45, 48).
            out += pixel(column * 9 + dot, row * 16 + line) == ink ? '1' : '0';
        }
        return out;
    }
    // Sets the clock outright, forwards or back, before the snapshot, because the cursor's blink
    // phase follows from host time. At frame 0 the cursor is showing, which is why tests that
    // don't want it park it on row 24.
    void take_picture_at_frame(uint64_t frame) {
        host.now = frame * refresh_ns;
        pc::snapshot(*shot);
    }
};

TEST_F(text_mode_test, mode_3_clears_text_memory_to_grey_spaces_with_the_cursor_home) {
    video(0x00, 0x13);
    // Dirties all 32 KB from segment B800h, not just the 4000 bytes of the visible page, so the
    // check below also proves that the hidden part is cleared.
    for (uint16_t at = 0; at < 0x8000; ++at) {
        poke_byte(far_ptr{0xb800, at}, 0x5a);
    }
    put_cursor(20, 10);
    video(0x00, 0x03);
    // Counted rather than checked cell by cell, so a broken clear gives one failure and not up to
    // 16384.
    int wrong = 0;
    for (uint16_t at = 0; at < 0x8000; at += 2) {
        wrong += peek_byte(far_ptr{0xb800, at}) != 0x20 ||
                 peek_byte(far_ptr{0xb800, static_cast<uint16_t>(at + 1)}) != 0x07;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(cursor(), (cursor_at{0, 0}));
    EXPECT_EQ(crtc_cursor(), 0);
    EXPECT_EQ(pc::vga().crtc[pc::crtc_cursor_start], 0x0d);
    EXPECT_EQ(pc::vga().crtc[pc::crtc_cursor_end], 0x0e);
    // Function 03h returns the cursor's first scan line in CH and its last in CL, the same 13 and
    // 14 as in the CRTC registers.
    EXPECT_EQ(video(0x03).cx, 0x0d0e);
}

struct teletype_case {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    cursor_at start;
    std::string typed;
    cursor_at end;
    std::vector<std::pair<cursor_at, char>> cells;  // what stands where afterwards
};

void PrintTo(const teletype_case& c, std::ostream* os) {
    *os << c.name;
}

class teletype_test : public text_mode_test, public ::testing::WithParamInterface<teletype_case> {};

TEST_P(teletype_test, moves_the_cursor_and_writes_as_the_bios_does) {
    const teletype_case& c = GetParam();
    put_cursor(c.start.column, c.start.row);
    type(c.typed);
    // The cursor is kept in two places, the BIOS's own position and the CRTC's cell number, and
    // the teletype has to move both together.
    EXPECT_EQ(cursor(), c.end);
    EXPECT_EQ(crtc_cursor(), c.end.row * 80 + c.end.column);
    for (const auto& [at, expected] : c.cells) {
        EXPECT_EQ(character(at.column, at.row), static_cast<uint8_t>(expected))
            << "at column " << at.column << ", row " << at.row;
    }
}

// In the bottom-row case q lands at (3, 24) and moves the cursor to column 4; the line feed then
// scrolls, so q ends on row 23 while the cursor stays at column 4 of row 24. Cells expected to be
// blank rely on the cleared screen each case starts with.
INSTANTIATE_TEST_SUITE_P(
    cases, teletype_test,
    ::testing::Values(
        teletype_case{"wrap_at_column_80",
                      {78, 3},
                      "abc",
                      {1, 4},
                      {{{78, 3}, 'a'}, {{79, 3}, 'b'}, {{0, 4}, 'c'}}},
        teletype_case{"carriage_return", {10, 2}, "x\r", {0, 2}, {{{10, 2}, 'x'}}},
        teletype_case{"line_feed_keeps_the_column", {10, 2}, "\n", {10, 3}, {}},
        teletype_case{"backspace_at_column_0_stays", {0, 5}, "\b", {0, 5}, {{{0, 5}, ' '}}},
        teletype_case{
            "backspace_moves_back_and_erases_nothing", {0, 5}, "ab\b", {1, 5}, {{{1, 5}, 'b'}}},
        teletype_case{"bell_is_ignored", {4, 4}, "\a", {4, 4}, {{{4, 4}, ' '}}},
        teletype_case{"a_line_feed_on_the_bottom_row_scrolls",
                      {3, 24},
                      "q\n",
                      {4, 24},
                      {{{3, 23}, 'q'}, {{3, 24}, ' '}}},
        teletype_case{"the_last_cell_wraps_and_scrolls",
                      {79, 24},
                      "z",
                      {0, 24},
                      {{{79, 23}, 'z'}, {{79, 24}, ' '}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(text_mode_test, scrolling_at_the_bottom_moves_every_row_up_one) {
    // Rows 0 to 24 get A to Y, so after one scroll row 0 must show B and row 23 must show Y.
    for (int row = 0; row < 25; ++row) {
        put_cursor(0, row);
        type(std::string(1, static_cast<char>('A' + row)));
    }
    // Only this cell has attribute 1Eh, so finding it at column 0 of the new row shows that the
    // scroll took it from under the cursor.
    put_cell(5, 24, 'x', 0x1e);
    put_cursor(5, 24);
    type("\n");
    for (int row = 0; row < 24; ++row) {
        EXPECT_EQ(character(0, row), 'B' + row) << row;
    }
    EXPECT_EQ(row_text(24), "");
    // The new line takes the attribute the cursor stood on.
    EXPECT_EQ(attribute(0, 24), 0x1e);
    EXPECT_EQ(character(5, 23), 'x');
}

TEST_F(text_mode_test, window_scrolls_and_cell_writes_keep_to_their_cells) {
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 10; ++column) {
            put_cell(column, row, static_cast<uint8_t>('0' + row), 0x07);
        }
    }
    // Columns 2 to 5 of rows 1 to 3 up by one, blanks in 4Fh below.
    video(0x06, 1, 0x4f00, make_word(1, 2), make_word(3, 5));
    EXPECT_EQ(row_text(0), "0000000000");
    // Columns 2 to 5 now hold the digits of the row below, while the columns on either side keep
    // their own. CX gives the window's top left corner and DX its bottom right, row in the high
    // byte, both inclusive.
    EXPECT_EQ(row_text(1), "1122221111");
    EXPECT_EQ(row_text(2), "2233332222");
    EXPECT_EQ(row_text(3), "33    3333");
    EXPECT_EQ(attribute(2, 3), 0x4f);
    EXPECT_EQ(attribute(6, 3), 0x07);
    // And down by one.
    video(0x07, 1, 0x1700, make_word(1, 2), make_word(3, 5));
    EXPECT_EQ(row_text(1), "11    1111");
    // Row 1's 2s come back down and make this row whole again; the blanks are now on row 1, where
    // the window begins.
    EXPECT_EQ(row_text(2), "2222222222");
    EXPECT_EQ(row_text(3), "3333333333");
    // AL 0 blanks the window.
    video(0x06, 0, 0x0700, make_word(0, 0), make_word(4, 9));
    EXPECT_EQ(row_text(2), "");

    put_cursor(78, 0);
    // From column 78 the three cells are (78, 0), (79, 0) and (0, 1). BL carries the attribute,
    // and the cursor does not move.
    video(0x09, '*', 0x002e, 3);  // three cells, on into the next row
    EXPECT_EQ(cursor(), (cursor_at{78, 0}));
    EXPECT_EQ(character(78, 0), '*');
    EXPECT_EQ(character(0, 1), '*');
    EXPECT_EQ(attribute(0, 1), 0x2e);
    // Function 08h returns the attribute in AH and the code in AL: 2Eh and 2Ah, the asterisk.
    EXPECT_EQ(video(0x08).ax, 0x2e2a);
    video(0x0a, '+', 0x0000, 1);
    EXPECT_EQ(video(0x08).ax, 0x2e2b);  // the attribute stays
    // Never past the page's last cell.
    put_cursor(79, 24);
    video(0x09, '#', 0x0007, 500);
    EXPECT_EQ(character(79, 24), '#');
    // Offset 4000 is 80 * 25 * 2, the first byte after the page. A count of 500 from the last cell
    // would overwrite it if the write were not cut short.
    EXPECT_EQ(peek_byte(far_ptr{0xb800, 4000}), 0x20);
}

TEST_F(text_mode_test, dos_and_the_c_library_write_on_the_screen_and_the_terminal) {
    ::testing::internal::CaptureStdout();
    cpu_regs regs;
    regs.ax = 0x0200 | 'D';
    regs.dx = 'D';
    int86(0x21, &regs, &regs);
    // The dollar sign ends the string for DOS function 09h and is not printed.
    const char text[] = "OS\tx$";
    far_ptr buffer = far_alloc(sizeof text);
    far_write(buffer, text, sizeof text);
    regs.ax = 0x0900;
    regs.ds = buffer.segment;
    regs.dx = buffer.offset;
    int86(0x21, &regs, &regs);
    std::printf("\nTotal frames:  %d", 12);
    // The C library may still hold the text in its buffer; without the flush the captured output
    // could lack it.
    std::fflush(stdout);
    std::string shown = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown, "DOS\tx\nTotal frames:  12");
    // The tab goes to column 8; "\n" is a new line at column 0.
    EXPECT_EQ(row_text(0), "DOS     x");
    EXPECT_EQ(row_text(1), "Total frames:  12");
    // The second line is 17 characters long, so the cursor rests at column 17.
    EXPECT_EQ(cursor(), (cursor_at{17, 1}));
}

TEST_F(text_mode_test, a_cell_shows_its_glyph_in_its_attribute_colours) {
    put_cell(3, 2, 'A', 0x1e);  // yellow on blue
    put_cell(4, 2, 'A', 0x9e);  // bit 7: bright blue behind, no blink
    put_cursor(0, 24);
    take_picture_at_frame(0);
    EXPECT_EQ(shot->width, 720);
    EXPECT_EQ(shot->height, 400);
    for (int line = 0; line < 16; ++line) {
        std::string expected;
        for (int dot = 0; dot < 8; ++dot) {
            // The top bit of a glyph byte is the leftmost dot: dot 0 tests 80h and dot 7 tests
            // 01h.
            expected += (pc::vga_font_glyphs[uint8_t{'A'}][line] & (0x80 >> dot)) != 0 ? '1' : '0';
        }
        // A is not a line-drawing code, so its ninth dot is background.
        expected += '0';
        EXPECT_EQ(dots(3, 2, line, 14), expected) << line;
        EXPECT_EQ(dots(4, 2, line, 14), expected) << line;
    }
    // The top left dot of each cell shows the background, colour 1 from 1Eh and colour 9 from 9Eh,
    // where bit 7 adds 8 to the 1.
    EXPECT_EQ(pixel(3 * 9, 2 * 16), 1);
    EXPECT_EQ(pixel(4 * 9, 2 * 16), 9);
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_EQ(shot->palette[14], pc::vga().dac[14]);
}

TEST_F(text_mode_test, the_ninth_dot_repeats_the_eighth_for_line_drawing_codes_only) {
    // C0h and DFh are the ends of the range that repeats, and E0h lies just past it. B3h is a
    // line-drawing character too, but stands below the range and doesn't repeat.
    struct {
        uint8_t code;
        bool repeats;
    } cases[] = {{0xc4, true},  {0xdf, true},  {0xc0, true},
                 {0xb3, false}, {0xe0, false}, {0xdb, true}};
    int column = 0;
    for (const auto& c : cases) {
        put_cell(column, 0, c.code, 0x07);
        column += 2;
    }
    put_cursor(0, 24);
    take_picture_at_frame(0);
    column = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        for (int line = 0; line < 16; ++line) {
            bool eighth = (pc::vga_font_glyphs[c.code][line] & 1) != 0;
            // Colour 7 must appear exactly when the code repeats and its eighth dot is lit; either
            // one alone leaves background.
            EXPECT_EQ(pixel(column * 9 + 8, line) == 7, c.repeats && eighth) << line;
        }
        column += 2;
    }
    // Line graphics off: the ninth dot is background for every code.
    outp(0x3c0, 0x10);
    outp(0x3c0, 0x00);
    take_picture_at_frame(0);
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(pixel(8, line), 0) << line;
    }
}

TEST_F(text_mode_test, colours_go_through_the_attribute_palette_and_the_dac) {
    put_cell(0, 0, 0xdb, 0x01);  // a full block in colour 1
    put_cursor(0, 24);
    inp(0x3da);  // the attribute port now takes an index
    outp(0x3c0, 0x01);
    outp(0x3c0, 0x3f);
    outp(0x3c0, 0x21);  // bit 5: the palette back to the display
    take_picture_at_frame(0);
    EXPECT_EQ(pixel(4, 8), 0x3f);
    // The index last written, 21h, still selects register 1 in its low five bits, so the data read
    // back is that register's 3Fh.
    EXPECT_EQ(inp(0x3c1), 0x3f);
    // The DAC's pixel mask applies last.
    outp(0x3c6, 0x0f);
    take_picture_at_frame(0);
    EXPECT_EQ(pixel(4, 8), 0x0f);
}

TEST_F(text_mode_test, the_cursor_blinks_sixteen_frames_on_and_sixteen_off) {
    // A space has no lit dots, so whatever shows in colour 12 here is the cursor.
    put_cell(5, 3, ' ', 0x0c);
    put_cursor(5, 3);
    struct {
        uint64_t frame;
        // The cursor shows while frame / 16 is even: frame 15 gives 0 and shows, 31 gives 1 and
        // doesn't, 32 gives 2 and shows again.
        bool shown;
    } cases[] = {{0, true}, {15, true}, {16, false}, {31, false}, {32, true}, {48, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        take_picture_at_frame(c.frame);
        for (int line = 0; line < 16; ++line) {
            bool underline = c.shown && (line == 13 || line == 14);
            EXPECT_EQ(dots(5, 3, line, 12), underline ? "111111111" : "000000000") << line;
        }
    }
    // The picture changes when the cursor does, not between.
    host.now = 0;
    // Nothing is written between these readings; only the clock moves. The version therefore has
    // to take in the blink phase as well as memory and registers.
    uint64_t version = pc::picture_version();
    host.now = 15 * refresh_ns;
    EXPECT_EQ(pc::picture_version(), version);
    host.now = 16 * refresh_ns;
    EXPECT_NE(pc::picture_version(), version);
    // Bit 5 of the cursor start turns it off.
    video(0x01, 0, 0, 0x2d0e);
    take_picture_at_frame(0);
    EXPECT_EQ(dots(5, 3, 13, 12), "000000000");
}

TEST_F(text_mode_test, a_program_writing_text_memory_itself_changes_the_picture) {
    take_picture_at_frame(0);
    uint64_t version = pc::picture_version();
    // Two readings with nothing between them must agree, or the difference after the write would
    // prove nothing.
    EXPECT_EQ(pc::picture_version(), version);
    uint8_t* cells = far_span(far_ptr{0xb800, 0}, 2);
    ASSERT_NE(cells, nullptr);
    // A plain store through a pointer: no poke_byte or outp call reports it. Only the code byte
    // changes, so the glyph appears in the grey of attribute 07h.
    cells[0] = 'Q';
    EXPECT_NE(pc::picture_version(), version);
    take_picture_at_frame(0);
    EXPECT_EQ(dots(0, 0, 5, 7), [] {
        std::string d;
        for (int dot = 0; dot < 8; ++dot) {
            d += (pc::vga_font_glyphs[uint8_t{'Q'}][5] & (0x80 >> dot)) != 0 ? '1' : '0';
        }
        return d + '0';
    }());
}

}  // namespace
