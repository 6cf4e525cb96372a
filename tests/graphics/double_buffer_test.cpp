/*
 * Checks the off-screen buffer kept in the globals double_buffer, double_buffer_height and
 * double_buffer_words. Creating it sets all three and allocates one line more than asked for; the
 * buffer is then cleared or filled, and copied to video memory. The operations differ in how far
 * they reach: clear and show handle up to 64000 bytes and stop at the end of a smaller block,
 * spare line included, while fill and copy go by the lines asked for. Deleting releases the block
 * but leaves the pointer, so repeated deletes are tested too.
 */
#include "graphics/double_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/frame.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/graphics/mode13h_fixture.h"

namespace {

class double_buffer_test : public mode13h_fixture {
  protected:
    // The range is half open, so neighbouring ranges can share a bound: [0, 64000) and [64000,
    // 64320) cover the buffer without overlap.
    static bool all_equal(const std::vector<uint8_t>& bytes, uint32_t from, uint32_t to,
                          uint8_t value) {
        for (uint32_t i = from; i < to; ++i) {
            if (bytes[i] != value) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(double_buffer_test, create_asks_for_one_spare_line_and_zeroes_the_lines_asked_for) {
    // Leave rubbish where the buffer will go, as a program's earlier blocks would.
    far_ptr old = far_alloc(64320);
    // Since the new buffer gets this same block, a byte that is still 0xee was not written by
    // create.
    far_fill(old, 0xee, 64320);
    far_free(old);
    uint32_t free_before = far_heap_free_bytes();
    ASSERT_EQ(create_double_buffer(200), 1);
    EXPECT_EQ(free_before - far_heap_free_bytes(), 201u * 320u);
    EXPECT_EQ(double_buffer, old);
    EXPECT_EQ(double_buffer_height, 200);
    // A word is two bytes: 200 * 320 / 2 = 32000.
    EXPECT_EQ(double_buffer_words, 32000);
    std::vector<uint8_t> bytes = window(double_buffer, 64320);
    EXPECT_TRUE(all_equal(bytes, 0, 64000, 0));
    EXPECT_TRUE(all_equal(bytes, 64000, 64320, 0xee));  // the spare line as allocated
}

TEST_F(double_buffer_test, create_works_up_to_203_lines_and_refuses_204) {
    struct size_case {
        int16_t lines;
        int16_t result;
        uint16_t words;
    };
    // The spare line counts towards the limit of one segment: 203 lines need 204 * 320 = 65280
    // bytes, which fit in 65536, but 204 lines need 205 * 320 = 65600.
    const size_case cases[] = {{1, 1, 160}, {100, 1, 16000}, {203, 1, 32480}, {204, 0, 0}};
    for (const size_case& c : cases) {
        pc::power_on();
        // Known values are set beforehand so that a refused size can be seen to leave them alone.
        double_buffer_height = 200;
        double_buffer_words = 32000;
        EXPECT_EQ(create_double_buffer(c.lines), c.result) << c.lines;
        if (c.result == 1) {
            EXPECT_EQ(double_buffer_height, c.lines);
            EXPECT_EQ(double_buffer_words, c.words);
        } else {
            // A failure leaves the pointer null and the size as it was.
            EXPECT_TRUE(far_is_null(double_buffer));
            EXPECT_EQ(double_buffer_height, 200);
            EXPECT_EQ(double_buffer_words, 32000);
        }
    }
}

TEST_F(double_buffer_test, create_fails_when_the_heap_is_full) {
    // The loop ends when not even 64000 bytes can be had in one block, so the 64320 for 200 lines
    // cannot be either.
    while (!far_is_null(far_alloc(64000))) {
    }
    EXPECT_EQ(create_double_buffer(200), 0);
    EXPECT_TRUE(far_is_null(double_buffer));
}

TEST_F(double_buffer_test, clear_fills_the_first_64000_bytes) {
    ASSERT_EQ(create_double_buffer(200), 1);
    for (int color : {200, 0}) {
        // The spare line is marked again for each colour, since clear must stop short of it in a
        // buffer of 200 lines.
        far_fill(far_add(double_buffer, 64000), 0x11, 320);
        clear_double_buffer(static_cast<int16_t>(color));
        std::vector<uint8_t> bytes = window(double_buffer, 64320);
        EXPECT_TRUE(all_equal(bytes, 0, 64000, static_cast<uint8_t>(color))) << color;
        EXPECT_TRUE(all_equal(bytes, 64000, 64320, 0x11)) << color;
    }
    clear_double_buffer(0x1ff);  // the low byte is the colour
    EXPECT_TRUE(all_equal(window(double_buffer, 64000), 0, 64000, 0xff));
}

TEST_F(double_buffer_test, show_after_clear_makes_the_whole_screen_that_colour) {
    ASSERT_EQ(create_double_buffer(200), 1);
    paint_screen(3);
    clear_double_buffer(42);
    // The counter is read just before the call, so that the one frame expected is the one
    // show_double_buffer presents.
    uint32_t shown = pc::frames_shown();
    show_double_buffer(0);
    EXPECT_EQ(pc::frames_shown(), shown + 1);
    expect_only(screen(), {{0, 0, 319, 199}}, 42, 3);
    pc::picture shot;
    pc::snapshot(shot);
    EXPECT_EQ(shot.pixels[0], 42);
    EXPECT_EQ(shot.pixels[320 * 200 - 1], 42);
}

TEST_F(double_buffer_test, show_at_a_row_wraps_inside_the_video_window) {
    ASSERT_EQ(create_double_buffer(200), 1);
    paint_screen(3);
    clear_double_buffer(9);
    // Row 10 starts at byte 3200, so 65536 - 3200 = 62336 bytes fit before the end of the window.
    // The other 1664 go to its start, and bytes 1664 to 3199 keep the 3.
    show_double_buffer(10);
    // 64000 bytes from 3200: up to the end of the window, then from its start.
    std::vector<uint8_t> bytes = screen();
    EXPECT_TRUE(all_equal(bytes, 3200, 65536, 9));
    EXPECT_TRUE(all_equal(bytes, 0, 64000 - (65536 - 3200), 9));
    EXPECT_TRUE(all_equal(bytes, 64000 - (65536 - 3200), 3200, 3));
}

TEST_F(double_buffer_test, a_buffer_under_200_lines_is_cleared_and_shown_only_as_far_as_it_goes) {
    ASSERT_EQ(create_double_buffer(100), 1);
    far_ptr neighbour = far_alloc(64000);
    far_fill(neighbour, 0x55, 64000);
    clear_double_buffer(7);
    // Clearing runs through the spare line here: 101 * 320 = 32320 bytes, not the 32000 of the
    // lines asked for.
    EXPECT_TRUE(all_equal(window(double_buffer, 32320), 0, 32320, 7));
    EXPECT_TRUE(all_equal(window(neighbour, 64000), 0, 64000, 0x55));
    paint_screen(3);
    show_double_buffer(0);
    EXPECT_TRUE(all_equal(screen(), 0, 32320, 7));
    EXPECT_TRUE(all_equal(screen(), 32320, 65536, 3));
}

TEST_F(double_buffer_test, fill_covers_the_buffers_own_lines) {
    ASSERT_EQ(create_double_buffer(100), 1);
    far_ptr neighbour = far_alloc(1000);
    far_fill(neighbour, 0x55, 1000);
    fill_double_buffer(8);
    std::vector<uint8_t> bytes = window(double_buffer, 32320);
    EXPECT_TRUE(all_equal(bytes, 0, 32000, 8));
    EXPECT_TRUE(all_equal(bytes, 32000, 32320, 0));  // the spare line untouched
    EXPECT_TRUE(all_equal(window(neighbour, 1000), 0, 1000, 0x55));
}

TEST_F(double_buffer_test, copy_to_video_moves_the_buffers_words_to_the_page) {
    ASSERT_EQ(create_double_buffer(100), 1);
    fill_double_buffer(6);
    paint_screen(3);
    // The length comes from double_buffer_words: 16000 words are 32000 bytes, which is rows 0 to
    // 99. The spare line is not copied, unlike with show_double_buffer.
    copy_buffer_to_video(double_buffer);
    expect_only(screen(), {{0, 0, 319, 99}}, 6, 3);
}

TEST_F(double_buffer_test, delete_gives_the_memory_back) {
    uint32_t free_before = far_heap_free_bytes();
    ASSERT_EQ(create_double_buffer(200), 1);
    delete_double_buffer();
    EXPECT_EQ(far_heap_free_bytes(), free_before);
    // A second delete of the same pointer, or one with none, does no harm.
    delete_double_buffer();
    // The pointer still held the old address after both deletes, so the null case has to be set up
    // by hand.
    double_buffer = far_null;
    delete_double_buffer();
    EXPECT_EQ(far_heap_free_bytes(), free_before);
}

TEST_F(double_buffer_test, a_second_delete_leaves_the_next_owner_of_the_memory_alone) {
    ASSERT_EQ(create_double_buffer(200), 1);
    delete_double_buffer();
    // The released memory goes to a picture; double_buffer still names it.
    far_ptr picture = far_alloc(64000);
    // The picture must get the very address the buffer had, or the stale delete below would prove
    // nothing.
    ASSERT_EQ(picture, double_buffer);
    delete_double_buffer();
    EXPECT_EQ(far_block_of(picture).bytes, 64000u);
    // Had the stale delete released the picture's block, this request of the same size could be
    // given the same address.
    far_ptr next = far_alloc(64000);
    EXPECT_FALSE(next == picture);
}

}  // namespace
