/*
 * Plots single pixels on the screen and in the double buffer and checks which bytes change.
 * Comparing memory beyond the plotted pixels as well makes a stray write show up.
 */
#include "graphics/pixels.h"

#include "graphics/double_buffer.h"
#include "tests/graphics/mode13h_fixture.h"

namespace {

class pixels_test : public mode13h_fixture {};

TEST_F(pixels_test, pixels_land_at_y_times_320_plus_x_in_either_target) {
    ASSERT_EQ(create_double_buffer(200), 1);
    paint_screen(1);
    plot_pixel(319, 199, 0x1234);  // only the low byte counts
    plot_pixel(0, 1, 200);
    plot_pixel_db(17, 3, 9);
    std::vector<uint8_t> bytes = screen();
    EXPECT_EQ(bytes[63999], 0x34);
    EXPECT_EQ(bytes[320], 200);
    EXPECT_EQ(get_pixel(319, 199), 0x34);
    EXPECT_EQ(get_pixel(0, 1), 200);  // unsigned, 0 to 255
    EXPECT_EQ(get_pixel(1, 1), 1);
    EXPECT_EQ(peek_byte(far_add(double_buffer, 3 * 320 + 17)), 9);
    EXPECT_EQ(get_pixel_db(17, 3), 9);
    EXPECT_EQ(get_pixel_db(18, 3), 0);
    // Both plotted bytes go back to the background value, so the check without rectangles requires
    // every other byte to be untouched, by plot_pixel_db too.
    bytes[63999] = 1;
    bytes[320] = 1;
    expect_only(bytes, {}, 0, 1);
}

TEST_F(pixels_test, double_buffer_pixels_stay_inside_its_allocation) {
    ASSERT_EQ(create_double_buffer(100), 1);  // 101 lines: 32320 bytes
    far_ptr neighbour = far_alloc(65535);
    ASSERT_FALSE(far_is_null(neighbour));
    // A known fill makes a write running past the double buffer into this block visible.
    far_fill(neighbour, 5, 65535);
    std::vector<uint8_t> before = window(far_ptr{double_buffer.segment, 0});

    plot_pixel_db(0, 150, 9);   // offset 48000: past the allocation, dropped
    plot_pixel_db(0, -1, 9);    // offset FEC0h: dropped
    plot_pixel_db(64, 205, 9);  // 65664 wraps to 128: inside, stored
    EXPECT_EQ(get_pixel_db(0, 150), 0);
    EXPECT_EQ(get_pixel_db(128, 0), 9);

    std::vector<uint8_t> after = window(far_ptr{double_buffer.segment, 0});
    // Index 128 is the stored pixel because the double buffer starts at offset 0 of its segment.
    after[128] = before[128];
    EXPECT_EQ(after, before);
    EXPECT_EQ(window(neighbour, 65535), std::vector<uint8_t>(65535, 5));
}

TEST_F(pixels_test, without_a_double_buffer_nothing_is_drawn_anywhere) {
    // A write through a null far pointer would land here, at bytes 10 and 0.
    std::vector<uint8_t> vectors = window(far_ptr{0, 0}, 0x400);
    plot_pixel_db(10, 0, 9);
    plot_pixel_db(0, 0, 9);
    EXPECT_EQ(get_pixel_db(0, 0), 0);
    EXPECT_EQ(window(far_ptr{0, 0}, 0x400), vectors);
}

}  // namespace
