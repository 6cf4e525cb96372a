/*
 * Tests sprites that save the pixels they are about to cover, draw a frame over them and erase by
 * putting the saved pixels back. The fixture fills a 16 x 16 sprite and the whole video window
 * with known patterns, so a test can compute the expected picture and compare it byte for byte.
 * The calls go in the order save, draw, erase: the clipped save records the visible rectangle and
 * sets saved_valid, which the clipped draw and erase then obey. Further tests cover the unclipped
 * calls on a double buffer, grabbing frames from a picture sheet, and creating and deleting
 * sprites.
 */
#include "graphics/buffer_sprite.h"

#include <string>

#include "graphics/double_buffer.h"
#include "tests/graphics/mode13h_fixture.h"

namespace {

using bytes = std::vector<uint8_t>;

// A 16 x 16 frame whose pixel (c, r) is 1 + c + 16 r, except 0 on the
// diagonal (transparent).
bytes frame_pattern() {
    bytes f(16 * 16);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            // Off the diagonal the values run from 2 to 255 without a repeat, so a pixel drawn
            // from the wrong place shows up. The one sum that would overflow a byte, 1 + 15 + 240
            // = 256, falls on the diagonal, which is 0 anyway.
            f[static_cast<std::size_t>(r * 16 + c)] =
                r == c ? 0 : static_cast<uint8_t>(1 + c + 16 * r);
        }
    }
    return f;
}

// The bytes cycle through 251 to 255, so a rectangle saved or restored one column off does not
// compare equal.
uint8_t backdrop_value(std::size_t i) {
    return static_cast<uint8_t>(251 + i % 5);
}

class buffer_sprite_test : public mode13h_fixture {
  protected:
    void SetUp() override {
        mode13h_fixture::SetUp();
        s.width = 16;
        s.height = 16;
        s.background = far_alloc(16 * 16);
        // A frame takes one byte more than its pixels, the same size that grab_buffer_sprite_frame
        // allocates (51 bytes for 10 x 5).
        frame = far_alloc(16 * 16 + 1);
        far_write(frame, frame_pattern().data(), 256);
        s.frames[0] = frame;
        s.num_frames = 1;
        // The pattern fills the whole 64 KiB window and not just the 64000 visible bytes, so
        // comparing it with screen() also catches writes below the last line.
        bytes b(65536);
        for (std::size_t i = 0; i < b.size(); ++i) {
            b[i] = backdrop_value(i);
        }
        backdrop = b;
        far_write(far_ptr{0xa000, 0}, backdrop.data(), 65536);
    }

    // The backdrop with frame columns and rows [c0, c0 + cw) x [r0, r0 + rh)
    // drawn at (x, y).
    bytes expected_draw(int x, int y, int c0, int r0, int cw, int rh, bool transparent) const {
        // Starts from the untouched backdrop and changes just the covered rectangle, so comparing
        // the whole window also proves that nothing outside it was written. The caller passes a
        // rectangle that is already clipped; nothing is clipped here.
        bytes e = backdrop;
        bytes f = frame_pattern();
        for (int r = 0; r < rh; ++r) {
            for (int c = 0; c < cw; ++c) {
                uint8_t v = f[static_cast<std::size_t>((r0 + r) * 16 + c0 + c)];
                if (v != 0 || !transparent) {
                    e[static_cast<std::size_t>((y + r) * 320 + x + c)] = v;
                }
            }
        }
        return e;
    }

    // Value-initialised, so current_frame is 0 and the draws use the pattern frame until a test
    // picks another.
    buffer_sprite s{};
    far_ptr frame = far_null;
    bytes backdrop;
};

TEST_F(buffer_sprite_test, clipped_draws_show_the_part_on_the_screen) {
    struct example {
        const char* name;
        int16_t x, y;
        int16_t valid;
        int16_t saved_x, saved_y, saved_width, saved_height;
        int first_column, first_row;  // of the frame
    };
    // At x = -5 five columns lie off the left edge: the saved rectangle starts at 0, is 16 - 5 =
    // 11 wide, and the drawing starts at frame column 5. Cutting at the right or bottom shortens
    // the rectangle and leaves the first column or row at 0. In the rows with valid 0 the sprite
    // just misses the screen, and their rectangle values are not compared.
    const example examples[] = {
        {"inside", 100, 50, 1, 100, 50, 16, 16, 0, 0},
        {"x -5", -5, 50, 1, 0, 50, 11, 16, 5, 0},
        {"x 310", 310, 50, 1, 310, 50, 10, 16, 0, 0},
        {"x 304 touches the edge", 304, 50, 1, 304, 50, 16, 16, 0, 0},
        {"y 195", 100, 195, 1, 100, 195, 16, 5, 0, 0},
        {"y -10", 100, -10, 1, 100, 0, 16, 6, 0, 10},
        {"corner", -3, 190, 1, 0, 190, 13, 10, 3, 0},
        {"x 320", 320, 50, 0, 0, 0, 0, 0, 0, 0},
        {"x -16", -16, 50, 0, 0, 0, 0, 0, 0, 0},
        {"y 200", 100, 200, 0, 0, 0, 0, 0, 0, 0},
        {"y -16", 100, -16, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int16_t transparent : {int16_t{0}, int16_t{1}}) {
        for (const example& e : examples) {
            SCOPED_TRACE(std::string(e.name) + (transparent ? ", transparent" : ", opaque"));
            // Each case starts from a clean backdrop, so a failed expectation in one does not
            // spoil the next.
            far_write(far_ptr{0xa000, 0}, backdrop.data(), 65536);
            s.x = e.x;
            s.y = e.y;
            // Neither 0 nor 1, so the check after the save passes only if the save itself wrote
            // the flag, both when it finds the sprite and when it does not.
            s.saved_valid = 7;
            save_buffer_sprite_background_clipped(&s, video_buffer);
            EXPECT_EQ(s.saved_valid, e.valid);
            draw_buffer_sprite_clipped(&s, video_buffer, transparent);
            ASSERT_EQ(s.saved_valid, e.valid);
            if (e.valid == 0) {
                EXPECT_EQ(screen(), backdrop);
                continue;
            }
            EXPECT_EQ(s.saved_x, e.saved_x);
            EXPECT_EQ(s.saved_y, e.saved_y);
            EXPECT_EQ(s.saved_width, e.saved_width);
            EXPECT_EQ(s.saved_height, e.saved_height);
            EXPECT_EQ(screen(), expected_draw(e.saved_x, e.saved_y, e.first_column, e.first_row,
                                              e.saved_width, e.saved_height, transparent != 0));
            // The save area holds the covered rectangle from its start, in
            // rows of the full width.
            bytes saved = window(s.background, 256);
            for (int r = 0; r < e.saved_height; ++r) {
                for (int c = 0; c < e.saved_width; ++c) {
                    // The row step in the save area is the sprite's width of 16 and not the
                    // clipped width: at x = -5 the second row begins at byte 16, although only 11
                    // bytes of the first are used.
                    ASSERT_EQ(saved[static_cast<std::size_t>(r * 16 + c)],
                              backdrop_value(
                                  static_cast<std::size_t>((e.saved_y + r) * 320 + e.saved_x + c)));
                }
            }
            // The erase restores the full rectangle, so the result is the same backdrop after an
            // opaque and a transparent draw.
            erase_buffer_sprite_clipped(&s, video_buffer);
            EXPECT_EQ(screen(), backdrop);
        }
    }
}

TEST_F(buffer_sprite_test, a_clipped_draw_needs_a_save_that_found_the_sprite) {
    s.x = 100;
    s.y = 50;
    // The sprite's position is well inside the screen, so the cleared flag alone has to stop this
    // draw.
    s.saved_valid = 0;
    draw_buffer_sprite_clipped(&s, video_buffer, 0);
    EXPECT_EQ(s.saved_valid, 0);
    EXPECT_EQ(screen(), backdrop);

    // Off screen at the save: the draw after it does nothing either, and
    // neither does the erase.
    s.x = 400;
    save_buffer_sprite_background_clipped(&s, video_buffer);
    s.x = 100;
    draw_buffer_sprite_clipped(&s, video_buffer, 0);
    erase_buffer_sprite_clipped(&s, video_buffer);
    EXPECT_EQ(screen(), backdrop);

    // Moved off the screen after a save that found it, the draw does
    // nothing and marks the rectangle invalid, so the erase does nothing.
    for (int16_t x : {int16_t{320}, int16_t{-16}}) {
        SCOPED_TRACE(x);
        // Back on the screen for each round, because the round before left x outside and the save
        // must find the sprite again.
        s.x = 100;
        save_buffer_sprite_background_clipped(&s, video_buffer);
        ASSERT_EQ(s.saved_valid, 1);
        s.x = x;
        draw_buffer_sprite_clipped(&s, video_buffer, 0);
        EXPECT_EQ(s.saved_valid, 0);
        EXPECT_EQ(screen(), backdrop);
    }
    s.x = 100;

    // A frame index outside 0..31 refuses the draw.
    save_buffer_sprite_background_clipped(&s, video_buffer);
    s.current_frame = 32;
    draw_buffer_sprite_clipped(&s, video_buffer, 0);
    EXPECT_EQ(s.saved_valid, 0);
    EXPECT_EQ(screen(), backdrop);
}

// With x = -10 and a width of 400, frame columns 10 to 329 are visible, which makes the saved
// width 320. The frame is one solid colour, so the test checks how far the drawing reaches and not
// which columns were taken.
TEST_F(buffer_sprite_test, a_sprite_wider_than_the_screen_is_cut_at_both_edges) {
    buffer_sprite wide{};
    wide.width = 400;
    wide.height = 2;
    wide.background = far_alloc(800);
    wide.frames[0] = far_alloc(801);
    far_fill(wide.frames[0], 3, 801);
    wide.x = -10;
    wide.y = 0;
    save_buffer_sprite_background_clipped(&wide, video_buffer);
    draw_buffer_sprite_clipped(&wide, video_buffer, 0);
    EXPECT_EQ(wide.saved_width, 320);
    bytes e = backdrop;
    std::fill(e.begin(), e.begin() + 320, 3);
    std::fill(e.begin() + 320, e.begin() + 640, 3);
    EXPECT_EQ(screen(), e);
}

// The unclipped calls take the sprite's position as it is and work on the buffer they are given,
// here one filled with 9. The opaque draw must write the zeros of the diagonal too, while the
// transparent one leaves the 9s there.
TEST_F(buffer_sprite_test, unclipped_operations_on_any_buffer) {
    ASSERT_EQ(create_double_buffer(200), 1);
    far_fill(double_buffer, 9, 64000);
    s.x = 30;
    s.y = 40;
    save_buffer_sprite_background(&s, double_buffer);
    draw_buffer_sprite(&s, double_buffer, 0);  // colour 0 is written
    bytes drawn = window(double_buffer, 64000);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            ASSERT_EQ(drawn[static_cast<std::size_t>((40 + r) * 320 + 30 + c)],
                      frame_pattern()[static_cast<std::size_t>(r * 16 + c)]);
        }
    }
    erase_buffer_sprite(&s, double_buffer);
    EXPECT_EQ(window(double_buffer, 64000), bytes(64000, 9));
    draw_buffer_sprite(&s, double_buffer, 1);
    EXPECT_EQ(window(double_buffer, 64000)[40 * 320 + 30], 9);  // the diagonal stays
    EXPECT_EQ(window(double_buffer, 64000)[40 * 320 + 31], 2);
}

TEST_F(buffer_sprite_test, unclipped_operations_stay_inside_a_short_buffer) {
    ASSERT_EQ(create_double_buffer(100), 1);  // 101 lines
    // Allocated after the double buffer and filled with a marker, to catch writes that run on past
    // the buffer's end.
    far_ptr guard = far_alloc(65535);
    far_fill(guard, 0xee, 65535);
    s.x = 10;
    s.y = 95;  // lines 95 to 110: the last ones past the buffer
    draw_buffer_sprite(&s, double_buffer, 0);
    save_buffer_sprite_background(&s, double_buffer);
    erase_buffer_sprite(&s, double_buffer);
    EXPECT_EQ(window(guard, 65535), bytes(65535, 0xee));
    EXPECT_EQ(window(double_buffer, 101 * 320)[100 * 320 + 10],
              frame_pattern()[5 * 16]);  // line 100 is the spare line, still inside
}

TEST_F(buffer_sprite_test, frames_come_from_cells_of_the_sprite_size) {
    pcx_picture sheet{};
    create_picture(&sheet);
    bytes pixels(64001);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>(i % 253);
    }
    far_write(sheet.pixels, pixels.data(), 64001);
    buffer_sprite small{};
    small.width = 10;
    small.height = 5;
    grab_buffer_sprite_frame(&sheet, &small, 31, 1, 2);  // column 12, line 13
    EXPECT_EQ(small.num_frames, 1);
    EXPECT_EQ(far_block_of(small.frames[31]).bytes, 51u);
    bytes f = window(small.frames[31], 50);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 10; ++c) {
            ASSERT_EQ(f[static_cast<std::size_t>(r * 10 + c)],
                      pixels[static_cast<std::size_t>((13 + r) * 320 + 12 + c)]);
        }
    }
    grab_buffer_sprite_frame(&sheet, &small, 32, 0, 0);
    grab_buffer_sprite_frame(&sheet, &small, -1, 0, 0);
    EXPECT_EQ(small.num_frames, 1);

    // With no memory left the grab reports it, leaves the slot null and does not count the frame.
    exhaust_far_heap();
    ::testing::internal::CaptureStdout();
    grab_buffer_sprite_frame(&sheet, &small, 0, 0, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\ncouldn't allocate sprite frame");
    EXPECT_TRUE(far_is_null(small.frames[0]));
    EXPECT_EQ(small.num_frames, 1);
    // Slot 0 is null now, and drawing it must leave the screen as it was.
    small.current_frame = 0;
    draw_buffer_sprite(&small, video_buffer, 0);
    EXPECT_EQ(screen(), backdrop);
}

// create_buffer_sprite gives a sprite its size, place and save area, with
// empty frame slots; delete_buffer_sprite gives back the save area and
// every frame grabbed, and a second delete does nothing.
TEST_F(buffer_sprite_test, a_created_sprite_is_deleted_with_all_it_holds) {
    pcx_picture sheet{};
    create_picture(&sheet);
    // Taken after the sheet is allocated, so the sheet does not count in the comparisons with the
    // free memory after the deletes.
    const uint32_t free_before = far_heap_free_bytes();
    buffer_sprite made{};
    // Stale values, to show that create clears the flag and the count itself.
    made.saved_valid = 1;
    made.num_frames = 7;
    ASSERT_EQ(create_buffer_sprite(&made, -5, 190, 24, 10), 1);
    EXPECT_EQ(made.x, -5);
    EXPECT_EQ(made.y, 190);
    EXPECT_EQ(made.width, 24);
    EXPECT_EQ(made.height, 10);
    EXPECT_EQ(made.num_frames, 0);
    EXPECT_EQ(made.current_frame, 0);
    EXPECT_EQ(made.saved_valid, 0);
    EXPECT_GE(far_block_of(made.background).bytes, 240u);
    for (far_ptr slot : made.frames) {
        EXPECT_TRUE(far_is_null(slot));
    }
    grab_buffer_sprite_frame(&sheet, &made, 0, 0, 0);
    // The first and the last slot, so the delete has to go through the whole frame array and not
    // stop after num_frames entries.
    grab_buffer_sprite_frame(&sheet, &made, 31, 1, 0);
    save_buffer_sprite_background_clipped(&made, far_ptr{0xa000, 0});
    draw_buffer_sprite_clipped(&made, far_ptr{0xa000, 0}, 1);
    EXPECT_EQ(made.saved_valid, 1);
    EXPECT_LT(far_heap_free_bytes(), free_before);
    delete_buffer_sprite(&made);
    EXPECT_EQ(far_heap_free_bytes(), free_before);
    EXPECT_TRUE(far_is_null(made.background));
    EXPECT_TRUE(far_is_null(made.frames[0]));
    EXPECT_TRUE(far_is_null(made.frames[31]));
    EXPECT_EQ(made.num_frames, 0);
    EXPECT_EQ(made.saved_valid, 0);
    delete_buffer_sprite(&made);
    EXPECT_EQ(far_heap_free_bytes(), free_before);
    delete_picture(&sheet);
}

// The limit counts the extra byte of a frame: 255 x 257 is 65535 pixels, and with that byte 65536,
// one more than 16 bits can hold. 320 x 200 needs 64001 and passes. A refused sprite has a null
// save area, so deleting it changes nothing.
TEST_F(buffer_sprite_test, a_sprite_no_frame_could_hold_is_refused) {
    struct size_case {
        int16_t width, height;
        int16_t made;
    };
    const size_case cases[] = {
        {1, 1, 1}, {320, 200, 1}, {0, 16, 0}, {16, 0, 0}, {-4, 8, 0}, {256, 256, 0}, {255, 257, 0},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const uint32_t free_before = far_heap_free_bytes();
        buffer_sprite made{};
        EXPECT_EQ(create_buffer_sprite(&made, 0, 0, c.width, c.height), c.made);
        EXPECT_EQ(far_is_null(made.background), c.made == 0);
        delete_buffer_sprite(&made);
        EXPECT_EQ(far_heap_free_bytes(), free_before);
    }
    // The size is fine this time, so the refusal can only come from the failed allocation.
    exhaust_far_heap();
    buffer_sprite made{};
    EXPECT_EQ(create_buffer_sprite(&made, 0, 0, 16, 16), 0);
    EXPECT_TRUE(far_is_null(made.background));
}

}  // namespace
