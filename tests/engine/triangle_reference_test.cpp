#include "engine/triangle_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/clip_rect.h"
#include "engine/rasterizer.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/support/screen_samples.h"

// The rasterizer's entry points against the plain reference: the same bytes
// of the whole 64 KiB block that holds the buffer, for triangles and halves
// of every kind (inside the clip rectangle, across its sides, cut at its
// top and bottom, on its bounds, anywhere in 16 bits), clip rectangles of
// any bounds and buffers of any height anywhere in their segment.

namespace {

constexpr uint8_t guard = 0xee;
constexpr uint32_t block_bytes = 65535;

struct triangle {
    int16_t x1, y1, x2, y2, x3, y3;
};

class triangle_reference_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        ASSERT_EQ(create_double_buffer(200), 1);
        saved_buffer_ = double_buffer;
        saved_height_ = double_buffer_height;
        block_ = far_alloc(block_bytes);
        ASSERT_FALSE(far_is_null(block_));
    }
    void TearDown() override {
        double_buffer = saved_buffer_;
        double_buffer_height = saved_height_;
        set_clip(0, 0, 319, 199);
    }

    static void set_clip(int16_t min_x, int16_t min_y, int16_t max_x, int16_t max_y) {
        poly_clip_min_x = min_x;
        poly_clip_min_y = min_y;
        poly_clip_max_x = max_x;
        poly_clip_max_y = max_y;
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    // Inside lo..hi a third of the time, else screen_samples' mix.
    int16_t coordinate(int lo, int hi) {
        if (lo <= hi && pick(0, 2) == 0) {
            return static_cast<int16_t>(pick(lo, hi));
        }
        return screen_samples::coordinate(random_, lo, hi);
    }

    // A buffer of some height somewhere in the block, and a clip rectangle;
    // the first configurations are the demos' own.
    void configure(int n) {
        const int heights[] = {200, 1, 2, 57, 100, 203, 204, 300, 32767};
        int16_t height = static_cast<int16_t>(heights[n % std::size(heights)]);
        int lines = std::min<int>(height, 204);
        int room = static_cast<int>(block_bytes) - lines * 320;
        auto offset = static_cast<uint16_t>(n < 4 || room <= 0 ? 0 : pick(0, room));
        double_buffer = far_add(block_, offset);
        double_buffer_height = height;
        if (n < 4 || pick(0, 2) == 0) {
            set_clip(0, 0, 319, 199);
        } else {
            auto bound = [&](int lo, int hi) { return screen_samples::bound(random_, lo, hi); };
            set_clip(bound(-20, 200), bound(-20, 120), bound(100, 340), bound(60, 230));
        }
    }

    // The block after draw() from a block of guard bytes.
    template <class draw>
    std::vector<uint8_t> drawn(draw d) {
        far_fill(block_, guard, block_bytes);
        d();
        std::vector<uint8_t> bytes(block_bytes);
        far_read(bytes.data(), block_, block_bytes);
        return bytes;
    }

    // The canvas the reference draws into, as the entry points find it.
    static raster_canvas canvas() {
        raster_canvas k{};
        if (!find_raster_canvas(&k)) {
            k = {nullptr, 1, 1, 0, 0};
        }
        return k;
    }

    std::mt19937 random_{19960611};
    far_ptr block_{};
    far_ptr saved_buffer_{};
    int16_t saved_height_ = 0;
};

TEST_F(triangle_reference_test, whole_triangles_leave_the_bytes_of_the_reference) {
    int drew = 0;
    int inside = 0;
    int tested = 0;
    for (int n = 0; n < 240; ++n) {
        configure(n);
        const raster_canvas k = canvas();
        for (int i = 0; i < 60; ++i, ++tested) {
            triangle t{coordinate(k.min_x, k.max_x), coordinate(k.min_y, k.max_y),
                       coordinate(k.min_x, k.max_x), coordinate(k.min_y, k.max_y),
                       coordinate(k.min_x, k.max_x), coordinate(k.min_y, k.max_y)};
            if (i % 3 == 0 && k.pixels != nullptr) {
                // Inside the clip rectangle, as nearly all of a frame's are.
                auto x = [&] { return static_cast<int16_t>(pick(k.min_x, k.max_x)); };
                auto y = [&] { return static_cast<int16_t>(pick(k.min_y, k.max_y)); };
                t = {x(), y(), x(), y(), x(), y()};
            }
            auto paint = static_cast<int16_t>(pick(-32768, 32767));
            if (static_cast<uint8_t>(paint) == guard) {
                paint = static_cast<int16_t>(paint ^ 1);
            }
            std::vector<uint8_t> fast =
                drawn([&] { fill_triangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, paint); });
            std::vector<uint8_t> reference = drawn([&] {
                if (k.pixels != nullptr) {
                    reference_fill_triangle(k, t.x1, t.y1, t.x2, t.y2, t.x3, t.y3,
                                            static_cast<uint8_t>(paint));
                }
            });
            ASSERT_TRUE(fast == reference)
                << "triangle " << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2 << " " << t.x3
                << "," << t.y3 << " with clip " << poly_clip_min_x << "," << poly_clip_min_y << " "
                << poly_clip_max_x << "," << poly_clip_max_y << " and " << double_buffer_height
                << " lines at offset " << double_buffer.offset;
            bool any = std::count(fast.begin(), fast.end(), guard) != fast.end() - fast.begin();
            drew += any;
            inside += any && std::min({t.x1, t.x2, t.x3}) > k.min_x &&
                      std::max({t.x1, t.x2, t.x3}) <= k.max_x &&
                      std::min({t.y1, t.y2, t.y3}) >= k.min_y &&
                      std::max({t.y1, t.y2, t.y3}) <= k.max_y;
        }
    }
    // Both the triangles inside the clip rectangle and the others drew.
    EXPECT_GT(inside, tested / 10);
    EXPECT_GT(drew - inside, tested / 10);
}

TEST_F(triangle_reference_test, halves_leave_the_bytes_of_the_reference) {
    int drew = 0;
    int tested = 0;
    for (int n = 0; n < 120; ++n) {
        configure(n);
        const raster_canvas k = canvas();
        for (int i = 0; i < 60; ++i, ++tested) {
            int16_t y1 = coordinate(k.min_y, k.max_y);
            int16_t y3 = coordinate(k.min_y, k.max_y);
            if (y3 == y1) {
                continue;
            }
            if (y3 < y1) {
                std::swap(y1, y3);
            }
            int16_t a = coordinate(k.min_x, k.max_x);
            int16_t b = coordinate(k.min_x, k.max_x);
            int16_t c = coordinate(k.min_x, k.max_x);
            bool flat_top = pick(0, 1) != 0;
            std::vector<uint8_t> fast = drawn([&] {
                if (flat_top) {
                    fill_flat_top_triangle(a, y1, b, y1, c, y3, 0x5a);
                } else {
                    fill_flat_bottom_triangle(a, y1, b, y3, c, y3, 0x5a);
                }
            });
            std::vector<uint8_t> reference = drawn([&] {
                if (k.pixels == nullptr) {
                    return;
                }
                if (flat_top) {
                    reference_fill_flat_top(k, a, y1, b, c, y3, 0x5a);
                } else {
                    reference_fill_flat_bottom(k, a, y1, b, c, y3, 0x5a);
                }
            });
            ASSERT_TRUE(fast == reference)
                << (flat_top ? "flat top " : "flat bottom ") << a << " " << b << " " << c
                << " rows " << y1 << ".." << y3 << " with clip " << poly_clip_min_x << ","
                << poly_clip_min_y << " " << poly_clip_max_x << "," << poly_clip_max_y;
            drew += std::count(fast.begin(), fast.end(), guard) != fast.end() - fast.begin();
        }
    }
    EXPECT_GT(drew, tested / 4);
}

// The one spans that show the odd and even rule: a byte at an odd start and
// at an even end, words between, and exactly bytes x1..x2 in the end.
TEST(triangle_reference_span_test, a_span_sets_exactly_its_bytes) {
    std::vector<uint8_t> expected(3 * 320);
    std::vector<uint8_t> actual(expected.size());
    for (int x1 = 0; x1 < 320; ++x1) {
        for (int x2 = x1; x2 < 320; ++x2) {
            std::fill(expected.begin(), expected.end(), guard);
            std::fill(expected.begin() + 320 + x1, expected.begin() + 320 + x2 + 1, 0x5a);
            std::fill(actual.begin(), actual.end(), guard);
            reference_fill_span(actual.data() + 320, x1, x2, 0x5a);
            ASSERT_TRUE(actual == expected) << "bytes " << x1 << ".." << x2;
        }
    }
}

}  // namespace
