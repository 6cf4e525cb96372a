/*
 * Draws with the horizontal, vertical and word-wise line routines and the filled rectangle, then
 * checks the whole 64 KiB window at A000h, so that a stray write fails a test just as a missing
 * one does. A table pairs each call with the rectangles it should leave in colour 7 over a
 * background of 1. The later tests move the draw page to 8000h first and look at where the bytes
 * land.
 */
#include "graphics/lines.h"

#include <functional>
#include <string>

#include "graphics/screen.h"
#include "tests/graphics/mode13h_fixture.h"

namespace {

class lines_test : public mode13h_fixture {};

struct line_case {
    std::string name;
    std::function<void()> draw;
    // An empty list means that the call may not change a single byte.
    std::vector<mode13h_fixture::rect> expected;  // in colour 7 over colour 1
};

TEST_F(lines_test, runs_and_rectangles_change_exactly_their_pixels) {
    // The line across the screen passes colour 107h and still expects 7: a pixel is one byte and
    // keeps the low eight bits.
    const std::vector<line_case> cases = {
        {"h line in reverse order", [] { draw_h_line(10, 5, 0, 7); }, {{5, 0, 10, 0}}},
        {"h line of one pixel", [] { draw_h_line(5, 5, 3, 7); }, {{5, 3, 5, 3}}},
        {"h line across the screen", [] { draw_h_line(0, 319, 199, 0x107); }, {{0, 199, 319, 199}}},
        {"v line, last column, reversed",
         [] { draw_v_line(199, 0, 319, 7); },
         {{319, 0, 319, 199}}},
        {"v line of one pixel", [] { draw_v_line(4, 4, 9, 7); }, {{9, 4, 9, 4}}},
        {"word line, odd start, even end", [] { draw_h_line_words(3, 8, 2, 7); }, {{3, 2, 8, 2}}},
        {"word line, one even pixel", [] { draw_h_line_words(4, 4, 2, 7); }, {{4, 2, 4, 2}}},
        {"word line, one odd pixel", [] { draw_h_line_words(5, 5, 2, 7); }, {{5, 2, 5, 2}}},
        {"word line, two pixels of one word",
         [] { draw_h_line_words(6, 7, 2, 7); },
         {{6, 2, 7, 2}}},
        {"word line, whole words", [] { draw_h_line_words(0, 319, 2, 7); }, {{0, 2, 319, 2}}},
        {"word line, reversed ends draw nothing", [] { draw_h_line_words(8, 3, 2, 7); }, {}},
        {"rectangle over the whole screen",
         [] { fill_rect(0, 0, 319, 199, 7); },
         {{0, 0, 319, 199}}},
        {"rectangle", [] { fill_rect(10, 20, 12, 25, 7); }, {{10, 20, 12, 25}}},
        {"rectangle with y1 > y2", [] { fill_rect(0, 10, 319, 9, 7); }, {}},
        {"rectangle with x2 = x1 - 1", [] { fill_rect(10, 0, 9, 199, 7); }, {}},
        {"rectangle with x2 far left of x1", [] { fill_rect(300, 0, 5, 199, 7); }, {}},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.name);
        paint_screen(1);
        c.draw();
        expect_only(screen(), c.expected, 7, 1);
    }
}

TEST_F(lines_test, byte_routines_follow_the_draw_page_and_the_word_line_does_not) {
    paint_screen(1);
    select_draw_page(1);  // video_buffer is A000h:8000h now
    draw_h_line(0, 3, 0, 7);
    draw_v_line(1, 2, 0, 7);
    fill_rect(0, 3, 1, 3, 7);
    draw_h_line_words(4, 7, 0, 7);  // still at A000h:0000h
    std::vector<uint8_t> bytes = screen();
    for (int i : {0x8000, 0x8001, 0x8002, 0x8003, 0x8000 + 320, 0x8000 + 640, 0x8000 + 960,
                  0x8000 + 961, 4, 5, 6, 7}) {
        EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 7) << "byte " << i;
        // Back to the background once checked, so that the comparison after the loop finds
        // anything else that was drawn.
        bytes[static_cast<std::size_t>(i)] = 1;
    }
    expect_only(bytes, {}, 7, 1);
}

TEST_F(lines_test, runs_past_the_window_wrap_inside_it) {
    paint_screen(1);
    select_draw_page(1);
    // Line 100 of page 1 starts at 8000h + 32000 = FD00h: after 768 bytes the
    // run wraps to the start of the window, as 16-bit offsets do.
    draw_h_line(0, 1023, 100, 7);
    std::vector<uint8_t> bytes = screen();
    EXPECT_EQ(bytes[0xfd00], 7);
    EXPECT_EQ(bytes[0xffff], 7);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[255], 7);
    // Of the 1024 pixels 768 fit before the window's end and 256 wrap, so byte 255 is the last one
    // drawn.
    EXPECT_EQ(bytes[256], 1);
    EXPECT_EQ(bytes[0xfcff], 1);
}

}  // namespace
