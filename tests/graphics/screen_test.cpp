/*
 * Checks page selection, screen fills and block copies by the bytes they leave in memory.
 * select_draw_page sets video_buffer and fill_screen writes through it, so a page is chosen before
 * each fill.
 */
#include "graphics/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/block_move.h"
#include "graphics/frame.h"
#include "platform/memory.h"
#include "tests/graphics/mode13h_fixture.h"

namespace {

class screen_test : public mode13h_fixture {};

TEST_F(screen_test, page_0_and_fill_screen_write_the_whole_mode_13h_screen) {
    paint_screen(1);
    select_draw_page(0);
    EXPECT_EQ(video_buffer, (far_ptr{0xa000, 0x0000}));
    fill_screen(5);
    // A000h:0000h to A000h:F9FFh, and nothing after.
    expect_only(screen(), {{0, 0, 319, 199}}, 5, 1);
}

TEST_F(screen_test, every_page_but_0_is_page_1) {
    for (int page : {1, 7, -1}) {
        select_draw_page(static_cast<int16_t>(page));
        EXPECT_EQ(video_buffer, (far_ptr{0xa000, 0x8000})) << page;
        // Going back to page 0 makes each value move the pointer itself; otherwise 7 and -1 could
        // pass on what 1 left behind.
        select_draw_page(0);
        EXPECT_EQ(video_buffer, draw_page_0);
    }
}

TEST_F(screen_test, fill_screen_from_page_1_wraps_inside_the_window) {
    paint_screen(1);
    select_draw_page(1);
    fill_screen(4);
    std::vector<uint8_t> bytes = screen();
    // 64000 bytes from 8000h run to the window's end and go on from its start.
    uint32_t wrapped = 64000 - 0x8000;
    for (uint32_t i = 0; i < 65536; ++i) {
        // wrapped is 64000 - 32768 = 31232, so bytes 31232 to 32767 are the only ones that keep
        // the 1.
        bool filled = i >= 0x8000 || i < wrapped;
        ASSERT_EQ(bytes[i], filled ? 4 : 1) << i;
    }
}

TEST_F(screen_test, show_buffer_copies_a_full_screen_at_a_line) {
    far_ptr picture = far_alloc(64000);
    far_fill(picture, 9, 64000);
    paint_screen(2);
    show_buffer(picture, 0);
    expect_only(screen(), {{0, 0, 319, 199}}, 9, 2);
}

TEST_F(screen_test, copy_words_moves_count_words_ascending) {
    far_ptr a = far_alloc(16);
    const uint8_t text[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    far_write(a, text, 8);
    // The first word puts 1, 2 at bytes 2 and 3; the second reads those new bytes and puts them at
    // 4 and 5.
    copy_words(far_add(a, 2), a, 2);  // overlapping: ascending copies repeat
    uint8_t out[8];
    far_read(out, a, 8);
    EXPECT_EQ((std::vector<uint8_t>(out, out + 8)), (std::vector<uint8_t>{1, 2, 1, 2, 1, 2, 7, 8}));
}

}  // namespace
