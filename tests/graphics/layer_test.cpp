#include "graphics/layer.h"

#include "graphics/double_buffer.h"
#include "tests/graphics/mode13h_fixture.h"

namespace {

using bytes = std::vector<uint8_t>;

// Layer pixel (c, r): 0 at every seventh column (transparent), else a value
// that changes along the row and from row to row.
uint8_t layer_value(int c, int r) {
    return static_cast<uint8_t>(c % 7 == 0 ? 0 : 1 + (c + 3 * r) % 250);
}

class layer_test : public mode13h_fixture {
  protected:
    void SetUp() override {
        mode13h_fixture::SetUp();
        ASSERT_EQ(create_layer(&wide, 640, 60), 1);
        bytes pixels(640 * 60);
        for (int r = 0; r < 60; ++r) {
            for (int c = 0; c < 640; ++c) {
                pixels[static_cast<std::size_t>(r * 640 + c)] = layer_value(c, r);
            }
        }
        far_write(wide.pixels, pixels.data(), 640 * 60);
    }
    void TearDown() override {
        delete_layer(&wide);
        mode13h_fixture::TearDown();
    }

    layer wide{};
};

TEST_F(layer_test, create_stores_the_size_only_when_it_allocates) {
    EXPECT_EQ(wide.width, 640);
    EXPECT_EQ(wide.height, 60);
    EXPECT_EQ(far_block_of(wide.pixels).bytes, 640u * 60u + 2u);
    // A failed create leaves pixels null, as the allocation gave it, so
    // that a later delete_layer releases nothing: whatever the record held
    // before (here another layer's buffer) is not the new layer's.
    layer l{5, 6, wide.pixels};
    EXPECT_EQ(create_layer(&l, 400, 200), 0);  // 80002 bytes: more than a segment
    EXPECT_EQ(l.width, 5);
    EXPECT_EQ(l.height, 6);
    EXPECT_TRUE(far_is_null(l.pixels));
    l.pixels = wide.pixels;
    exhaust_far_heap();
    EXPECT_EQ(create_layer(&l, 2, 2), 0);
    EXPECT_EQ(l.width, 5);
    EXPECT_TRUE(far_is_null(l.pixels));
    delete_layer(&l);
    EXPECT_EQ(far_block_of(wide.pixels).bytes, 640u * 60u + 2u);
}

TEST_F(layer_test, the_band_wraps_around_the_layer_width) {
    struct example {
        int16_t scroll_x, scroll_y;
        int16_t y, lines;
    };
    const example examples[] = {
        {400, 0, 0, 10},   // columns 400..639 at 0..239, then 0..79 at 240..319
        {320, 5, 50, 20},  // one piece: columns 320..639
        {0, 0, 190, 10},
        {639, 59, 199, 1},
    };
    for (int16_t transparent : {int16_t{0}, int16_t{1}}) {
        for (const example& e : examples) {
            SCOPED_TRACE(std::to_string(e.scroll_x) + (transparent ? " transparent" : ""));
            paint_screen(255);
            draw_layer(&wide, e.scroll_x, e.scroll_y, video_buffer, e.y, e.lines, transparent);
            bytes expected(65536, 255);
            for (int r = 0; r < e.lines; ++r) {
                for (int c = 0; c < 320; ++c) {
                    uint8_t v = layer_value((e.scroll_x + c) % 640, e.scroll_y + r);
                    if (v != 0 || transparent == 0) {
                        expected[static_cast<std::size_t>((e.y + r) * 320 + c)] = v;
                    }
                }
            }
            EXPECT_EQ(screen(), expected);
        }
    }
}

TEST_F(layer_test, build_copies_a_block_of_a_buffer_into_the_layer) {
    ASSERT_EQ(create_double_buffer(200), 1);
    bytes frame(64000);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(i % 241);
    }
    far_write(double_buffer, frame.data(), 64000);
    const bytes before = window(wide.pixels, 640 * 60);
    build_layer(&wide, 500, 10, double_buffer, 30, 40, 100, 20);
    bytes after = window(wide.pixels, 640 * 60);
    bytes expected = before;
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 100; ++c) {
            expected[static_cast<std::size_t>((10 + r) * 640 + 500 + c)] =
                frame[static_cast<std::size_t>((40 + r) * 320 + 30 + c)];
        }
    }
    EXPECT_EQ(after, expected);
}

TEST_F(layer_test, scrolls_beyond_the_layer_read_only_the_layer) {
    far_ptr guard = far_alloc(4096);
    far_fill(guard, 0xee, 4096);
    paint_screen(255);
    // Past the right edge the first piece is empty and the band starts at
    // column 0; past the last line nothing outside the layer is read.
    draw_layer(&wide, 700, 0, video_buffer, 0, 1, 0);
    bytes shown = screen();
    for (int c = 0; c < 320; ++c) {
        ASSERT_EQ(shown[static_cast<std::size_t>(c)], layer_value(c, 0));
    }
    draw_layer(&wide, 0, 59, video_buffer, 10, 5, 0);
    shown = screen();
    EXPECT_EQ(shown[10 * 320 + 1], layer_value(1, 59));
    EXPECT_EQ(shown[11 * 320 + 5], 255);                      // line 60 does not exist
    build_layer(&wide, 600, 59, video_buffer, 0, 0, 100, 3);  // runs off the layer's end
    EXPECT_EQ(window(guard, 4096), bytes(4096, 0xee));
}

}  // namespace
