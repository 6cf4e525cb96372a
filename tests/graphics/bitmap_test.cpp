/*
 * Checks the life of a bitmap's pixel block and the copying between it and video memory. Creating
 * only allocates; position and size are fields the caller sets, and grab and draw read them at the
 * time of the call. Pixels are packed in rows of the bitmap's width, and copying also stops at the
 * end of the allocated block.
 */
#include "graphics/bitmap.h"

#include "tests/graphics/mode13h_fixture.h"

namespace {

using bytes = std::vector<uint8_t>;

class bitmap_test : public mode13h_fixture {};

TEST_F(bitmap_test, create_allocates_without_setting_the_size) {
    bitmap b{};
    b.width = 3;
    b.height = 4;
    ASSERT_EQ(create_bitmap(&b, 20, 10), 1);
    // The block is one byte larger than the pixels: 20 * 10 + 1.
    EXPECT_EQ(far_block_of(b.pixels).bytes, 201u);
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 4);
    delete_bitmap(&b);
    EXPECT_TRUE(far_is_null(b.pixels));
    delete_bitmap(&b);  // harmless

    // 300 * 300 is 90000 bytes, while a segment holds 65536.
    EXPECT_EQ(create_bitmap(&b, 300, 300), 0);  // more than a segment
    EXPECT_EQ(create_bitmap(&b, 0, 10), 0);
    exhaust_far_heap();
    EXPECT_EQ(create_bitmap(&b, 2, 2), 0);
    EXPECT_TRUE(far_is_null(b.pixels));
}

TEST_F(bitmap_test, grab_and_draw_move_the_block_at_the_position) {
    bytes picture(65536);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        // Every third byte is 0 and the others lie between 1 and 200, so both kinds of pixel occur
        // and neither can be mistaken for the 250 painted later.
        picture[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 1 + i % 200);
    }
    far_write(far_ptr{0xa000, 0}, picture.data(), 65536);
    bitmap b{10, 20, 7, 3, far_null};
    ASSERT_EQ(create_bitmap(&b, 7, 3), 1);
    grab_bitmap(&b, video_buffer);
    bytes grabbed = window(b.pixels, 21);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 7; ++c) {
            ASSERT_EQ(grabbed[static_cast<std::size_t>(r * 7 + c)],
                      picture[static_cast<std::size_t>((20 + r) * 320 + 10 + c)]);
        }
    }
    for (int16_t transparent : {int16_t{0}, int16_t{1}}) {
        paint_screen(250);
        b.x = 200;
        b.y = 100;
        draw_bitmap(&b, video_buffer, transparent);
        bytes e(65536, 250);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 7; ++c) {
                uint8_t v = grabbed[static_cast<std::size_t>(r * 7 + c)];
                // With transparent 0 a zero pixel is written like the rest; with 1 the 250 beneath
                // it stays.
                if (v != 0 || transparent == 0) {
                    e[static_cast<std::size_t>((100 + r) * 320 + 200 + c)] = v;
                }
            }
        }
        EXPECT_EQ(screen(), e) << "transparent " << transparent;
    }
    delete_bitmap(&b);
}

TEST_F(bitmap_test, a_bitmap_larger_than_its_pixels_reads_and_writes_only_them) {
    bitmap b{0, 0, 2, 2, far_null};
    ASSERT_EQ(create_bitmap(&b, 2, 2), 1);  // 5 bytes
    far_ptr guard = far_alloc(1024);
    far_fill(guard, 0xee, 1024);
    b.width = 40;  // the application changed the size afterwards
    b.height = 40;
    paint_screen(7);
    // Rows are now 40 wide, so the 5 bytes are used up within the first row, by columns 0 to 4.
    grab_bitmap(&b, video_buffer);
    paint_screen(9);
    draw_bitmap(&b, video_buffer, 0);
    bytes shown = screen();
    EXPECT_EQ(shown[0], 7);
    EXPECT_EQ(shown[4], 7);
    EXPECT_EQ(shown[5], 9);  // past the 5 bytes of pixels
    EXPECT_EQ(window(guard, 1024), bytes(1024, 0xee));
    delete_bitmap(&b);
}

}  // namespace
