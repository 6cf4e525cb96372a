#include "engine/rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <random>
#include <vector>

#include "engine/clip_rect.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/support/fake_host.h"
#include "tests/support/screen_samples.h"

namespace {

constexpr uint8_t guard = 0xee;
constexpr int16_t color = 0x0c2a;  // only the low byte, 0x2a, is drawn
constexpr uint8_t drawn_byte = 0x2a;
// The 200 lines of the frame and the spare line after them.
constexpr int buffer_lines = 201;

struct span {
    int y;
    int l;
    int r;
    bool operator==(const span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const span& s) {
    return out << "row " << s.y << ": " << s.l << ".." << s.r;
}

struct triangle {
    int16_t x1, y1, x2, y2, x3, y3;
};

void fill(const triangle& t) {
    fill_triangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, color);
}

void set_clip(int16_t min_x, int16_t min_y, int16_t max_x, int16_t max_y) {
    poly_clip_min_x = min_x;
    poly_clip_min_y = min_y;
    poly_clip_max_x = max_x;
    poly_clip_max_y = max_y;
}

// The clock stands still: a BIOS tick landing between two reads of low
// memory would look like a stray write.
class rasterizer_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on(&clock_);
        ASSERT_EQ(create_double_buffer(200), 1);
        far_fill(double_buffer, guard, buffer_lines * 320);
        set_clip(0, 0, 319, 199);
    }
    void TearDown() override {
        set_clip(0, 0, 319, 199);
        pc::power_on();
    }

    // The drawn pixels of the buffer, spare line included, as one span per
    // row; a row whose drawn pixels are not one run fails the test.
    std::vector<span> drawn_spans() {
        std::vector<uint8_t> bytes(buffer_lines * 320);
        far_read(bytes.data(), double_buffer, static_cast<uint32_t>(bytes.size()));
        std::vector<span> spans;
        for (int y = 0; y < buffer_lines; ++y) {
            const uint8_t* row = bytes.data() + y * 320;
            int l = -1;
            int r = -1;
            for (int x = 0; x < 320; ++x) {
                if (row[x] == guard) {
                    continue;
                }
                EXPECT_EQ(row[x], drawn_byte) << "pixel " << x << ", " << y;
                if (l < 0) {
                    l = x;
                } else {
                    EXPECT_EQ(r, x - 1) << "row " << y << " is not one span";
                }
                r = x;
            }
            if (l >= 0) {
                spans.push_back({y, l, r});
            }
        }
        return spans;
    }

    test::fake_host clock_;
};

std::vector<span> spans_of(std::initializer_list<span> list) {
    return list;
}

TEST_F(rasterizer_test, flat_top_triangle_inside_the_screen) {
    fill({10, 10, 20, 10, 15, 20});
    EXPECT_EQ(drawn_spans(), spans_of({{10, 10, 20},
                                       {11, 10, 20},
                                       {12, 11, 19},
                                       {13, 11, 19},
                                       {14, 12, 18},
                                       {15, 12, 18},
                                       {16, 13, 17},
                                       {17, 13, 17},
                                       {18, 14, 16},
                                       {19, 14, 16},
                                       {20, 15, 15}}));
}

TEST_F(rasterizer_test, general_triangle_is_split_at_its_middle_row_in_any_point_order) {
    // Split at x 22 on row 10. The right edges step by 0.7 and 0.8, which
    // round to 45875 and 52429 in 16.16: rows 5 and 15 fall just short of
    // 19.0 and just past 26.5.
    const std::vector<span> expected = {
        {0, 15, 15},  {1, 13, 16},  {2, 12, 16},  {3, 10, 17},  {4, 9, 18},   {5, 7, 18},
        {6, 6, 19},   {7, 4, 20},   {8, 3, 21},   {9, 1, 21},   {10, 0, 22},  {11, 3, 23},
        {12, 6, 24},  {13, 9, 24},  {14, 12, 25}, {15, 15, 26}, {16, 18, 27}, {17, 21, 28},
        {18, 24, 28}, {19, 27, 29}, {20, 30, 30}};
    std::array<std::array<int16_t, 2>, 3> points = {{{15, 0}, {0, 10}, {30, 20}}};
    std::sort(points.begin(), points.end());
    do {
        far_fill(double_buffer, guard, buffer_lines * 320);
        fill_triangle(points[0][0], points[0][1], points[1][0], points[1][1], points[2][0],
                      points[2][1], color);
        EXPECT_EQ(drawn_spans(), expected) << "first point " << points[0][0] << ", " << points[0][1]
                                           << " second " << points[1][0] << ", " << points[1][1];
    } while (std::next_permutation(points.begin(), points.end()));
}

TEST_F(rasterizer_test, each_half_of_a_split_triangle_takes_its_own_loop) {
    // Split at x 14 on row 72. The upper half (33, 53) to (11, 72) and
    // (14, 72) lies inside the columns and takes the fixed-point loop, whose
    // left step -22/19 rounds to -75885 in 16.16 and ends at 10.9996 on row
    // 72; the lower half crosses the left edge and is clamped, starting that
    // row at 11. The float loop would have ended the upper half at 11 too.
    fill({33, 53, -8, 94, 11, 72});
    std::vector<span> rows = drawn_spans();
    ASSERT_EQ(rows.size(), 35u);
    EXPECT_EQ(rows[71 - 53], (span{71, 12, 15}));
    EXPECT_EQ(rows[72 - 53], (span{72, 10, 14}));
    EXPECT_EQ(rows[73 - 53], (span{73, 10, 13}));
    EXPECT_EQ(rows.back(), (span{87, 0, 0}));

    // Whatever the clip rectangle, a split triangle draws what its two
    // halves draw.
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<uint8_t> whole(buffer_lines * 320);
    std::vector<uint8_t> halves(buffer_lines * 320);
    int split = 0;
    for (int n = 0; n < 400; ++n) {
        set_clip(static_cast<int16_t>(pick(0, 30)), static_cast<int16_t>(pick(0, 30)),
                 static_cast<int16_t>(pick(280, 319)), static_cast<int16_t>(pick(170, 199)));
        std::array<std::array<int16_t, 2>, 3> p;
        for (auto& point : p) {
            point = {static_cast<int16_t>(pick(-60, 380)), static_cast<int16_t>(pick(-40, 240))};
        }
        std::sort(p.begin(), p.end(), [](auto a, auto b) { return a[1] < b[1]; });
        if (!(p[0][1] < p[1][1] && p[1][1] < p[2][1]) ||
            (p[0][0] == p[1][0] && p[1][0] == p[2][0])) {
            continue;
        }
        ++split;
        auto x_split = static_cast<int16_t>(
            p[0][0] + static_cast<int>(static_cast<double>(p[1][1] - p[0][1]) *
                                       (p[2][0] - p[0][0]) / (p[2][1] - p[0][1])));
        far_fill(double_buffer, guard, buffer_lines * 320);
        fill_triangle(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], color);
        far_read(whole.data(), double_buffer, static_cast<uint32_t>(whole.size()));
        far_fill(double_buffer, guard, buffer_lines * 320);
        fill_flat_bottom_triangle(p[0][0], p[0][1], x_split, p[1][1], p[1][0], p[1][1], color);
        fill_flat_top_triangle(p[1][0], p[1][1], x_split, p[1][1], p[2][0], p[2][1], color);
        far_read(halves.data(), double_buffer, static_cast<uint32_t>(halves.size()));
        ASSERT_TRUE(whole == halves) << "triangle " << p[0][0] << "," << p[0][1] << " " << p[1][0]
                                     << "," << p[1][1] << " " << p[2][0] << "," << p[2][1];
    }
    EXPECT_GT(split, 300);
}

TEST_F(rasterizer_test, half_across_the_left_edge_is_clamped_row_by_row) {
    fill({-10, 5, 30, 5, 10, 25});
    std::vector<span> expected;
    for (int k = 0; k <= 20; ++k) {
        expected.push_back({5 + k, std::max(0, k - 10), 30 - k});
    }
    EXPECT_EQ(drawn_spans(), expected);
}

TEST_F(rasterizer_test, rows_below_the_clip_rectangle_are_cut_off) {
    fill({5, 190, 15, 190, 10, 210});
    // The spare line after row 199 is never touched.
    EXPECT_EQ(drawn_spans(), spans_of({{190, 5, 15},
                                       {191, 5, 15},
                                       {192, 5, 15},
                                       {193, 5, 14},
                                       {194, 6, 14},
                                       {195, 6, 14},
                                       {196, 6, 14},
                                       {197, 6, 13},
                                       {198, 7, 13},
                                       {199, 7, 13}}));
}

TEST_F(rasterizer_test, slanted_collinear_points_draw_one_pixel_per_row) {
    fill({0, 0, 10, 10, 20, 20});
    std::vector<span> expected;
    for (int y = 0; y <= 20; ++y) {
        expected.push_back({y, y, y});
    }
    EXPECT_EQ(drawn_spans(), expected);
}

TEST_F(rasterizer_test, two_pixel_spans_at_odd_and_even_x) {
    fill({7, 0, 8, 0, 7, 1});
    fill({8, 5, 9, 5, 8, 6});
    // On the clamping path: at even x against the left edge, at odd x with
    // the lower vertex off the screen.
    fill({-3, 10, 1, 10, 0, 11});
    fill({317, 14, 318, 14, -5, 15});
    EXPECT_EQ(
        drawn_spans(),
        spans_of(
            {{0, 7, 8}, {1, 7, 7}, {5, 8, 9}, {6, 8, 8}, {10, 0, 1}, {11, 0, 0}, {14, 317, 318}}));
}

TEST_F(rasterizer_test, points_on_one_column_or_one_row_draw_nothing) {
    fill({10, 10, 10, 50, 10, 90});
    fill({-20, 10, -20, 50, -20, 90});
    fill({10, 20, 50, 20, 90, 20});
    fill({10, 20, 50, 20, 400, 20});
    EXPECT_EQ(drawn_spans(), std::vector<span>{});
}

TEST_F(rasterizer_test, clip_rectangle_bounds_are_inclusive) {
    set_clip(50, 40, 100, 80);
    struct clip_case {
        triangle t;
        std::vector<span> expected;
    };
    const clip_case cases[] = {
        {{40, 10, 90, 10, 70, 39}, {}},    {{40, 10, 90, 10, 70, 40}, {{40, 70, 70}}},
        {{70, 81, 40, 120, 90, 120}, {}},  {{70, 80, 40, 120, 90, 120}, {{80, 70, 70}}},
        {{10, 50, 49, 60, 30, 70}, {}},    {{10, 50, 50, 60, 30, 70}, {{60, 50, 50}}},
        {{150, 50, 101, 60, 120, 70}, {}}, {{150, 50, 100, 60, 120, 70}, {{60, 100, 100}}},
    };
    for (const clip_case& c : cases) {
        far_fill(double_buffer, guard, buffer_lines * 320);
        fill(c.t);
        EXPECT_EQ(drawn_spans(), c.expected)
            << "triangle " << c.t.x1 << "," << c.t.y1 << " " << c.t.x2 << "," << c.t.y2 << " "
            << c.t.x3 << "," << c.t.y3;
    }
}

TEST_F(rasterizer_test, half_cut_to_one_row_is_drawn_only_on_the_clamping_path) {
    set_clip(0, 50, 319, 50);
    fill({10, 40, 20, 40, 15, 60});
    EXPECT_EQ(drawn_spans(), std::vector<span>{});
    fill({-5, 40, 20, 40, 15, 60});
    EXPECT_EQ(drawn_spans(), spans_of({{50, 5, 18}}));
}

TEST_F(rasterizer_test, fixed_point_left_end_never_leaves_the_clip_rectangle) {
    // The left step -2/3 rounds to -43691 in 16.16, so after three rows the
    // left end comes out one short of the vertex on the bound: column 9, or
    // at x 0 the last byte of the row above.
    set_clip(10, 0, 319, 199);
    fill({12, 0, 20, 0, 10, 3});
    EXPECT_EQ(drawn_spans(), spans_of({{0, 12, 20}, {1, 11, 17}, {2, 10, 13}, {3, 10, 10}}));

    set_clip(0, 0, 319, 199);
    far_fill(double_buffer, guard, buffer_lines * 320);
    fill({2, 0, 10, 0, 0, 3});
    EXPECT_EQ(drawn_spans(), spans_of({{0, 2, 10}, {1, 1, 7}, {2, 0, 3}, {3, 0, 0}}));
}

TEST_F(rasterizer_test, fast_rows_round_to_nearest_with_ties_to_even) {
    // Steps of 2.5 and 3.5 units of 1/65536: to nearest-even they become 2
    // and 4 (rounding half up would give 3, truncation 3), so the left end
    // reaches column 10 on row 100 and the right end column 50 on row 88.
    fill_triangle_rows_fast(double_buffer, 0, 119, 10.0f - 200.0f / 65536, 50.0f - 350.0f / 65536,
                            2.5f / 65536, 3.5f / 65536, color);
    std::vector<span> expected;
    for (int y = 0; y < 120; ++y) {
        expected.push_back({y, y < 100 ? 9 : 10, y < 88 ? 49 : 50});
    }
    EXPECT_EQ(drawn_spans(), expected);
}

TEST_F(rasterizer_test, fast_rows_are_clamped_to_the_clip_columns) {
    set_clip(20, 0, 40, 199);
    fill_triangle_rows_fast(far_add(double_buffer, 320), 1, 2, 0.0f, 300.0f, 15.0f, -250.0f, color);
    EXPECT_EQ(drawn_spans(), spans_of({{1, 20, 40}, {2, 20, 40}}));
}

TEST_F(rasterizer_test, no_double_buffer_draws_nothing) {
    std::vector<uint8_t> before(65536);
    far_read(before.data(), far_null, 65536);
    far_ptr saved = double_buffer;
    double_buffer = far_null;
    fill({0, 0, 300, 10, 100, 190});
    double_buffer = saved;
    std::vector<uint8_t> after(65536);
    far_read(after.data(), far_null, 65536);
    EXPECT_EQ(before, after);
}

// The rows must lie in ordinary memory: a buffer in the video window (the
// screen itself) draws nothing, whatever path the triangle takes.
TEST_F(rasterizer_test, a_buffer_in_video_memory_draws_nothing) {
    far_ptr saved = double_buffer;
    double_buffer = far_ptr{0xa000, 0};
    std::vector<uint8_t> before(64000);
    far_read(before.data(), double_buffer, 64000);
    fill({20, 20, 300, 40, 100, 190});   // every row inside the clip rectangle
    fill({-20, 20, 300, 40, 100, 250});  // across its sides and its bottom
    fill_flat_top_triangle(10, 10, 20, 10, 15, 20, color);
    std::vector<uint8_t> after(64000);
    far_read(after.data(), double_buffer, 64000);
    double_buffer = saved;
    EXPECT_EQ(before, after);
}

// Nothing is ever written outside the clip rectangle cut to the buffer's
// frame, for triangles anywhere in 16-bit space, clip rectangles of any
// bounds and buffers of any height anywhere in their segment.
TEST_F(rasterizer_test, nothing_is_written_outside_the_clip_rectangle_or_the_buffer) {
    far_ptr block = far_alloc(65535);
    ASSERT_FALSE(far_is_null(block));
    far_ptr saved_buffer = double_buffer;
    int16_t saved_height = double_buffer_height;

    std::mt19937 random(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto coordinate = [&](int lo, int hi) { return screen_samples::coordinate(random, lo, hi); };
    auto bound = [&](int lo, int hi) { return screen_samples::bound(random, lo, hi); };

    const int heights[] = {1, 2, 57, 100, 200, 203, 204, 300, 32767};
    std::vector<uint8_t> memory(65535);
    int triangles_that_drew = 0;
    constexpr int configurations = 60;
    constexpr int triangles_each = 40;
    for (int c = 0; c < configurations; ++c) {
        int16_t height = static_cast<int16_t>(heights[c % std::size(heights)]);
        int frame_lines = std::min<int>(height, 204);
        int room = 65535 - frame_lines * 320;
        uint16_t offset = static_cast<uint16_t>(room > 0 ? pick(0, room) : 0);
        if (65536 - offset < frame_lines * 320) {
            frame_lines = (65536 - offset) / 320;
        }
        double_buffer = far_add(block, offset);
        double_buffer_height = height;
        far_fill(block, guard, 65535);
        far_read(memory.data(), block, 65535);

        set_clip(bound(-20, 200), bound(-20, 120), bound(100, 340), bound(60, 230));
        int min_x = std::max<int>(poly_clip_min_x, 0);
        int max_x = std::min<int>(poly_clip_max_x, 319);
        int min_y = std::max<int>(poly_clip_min_y, 0);
        int max_y = std::min<int>(poly_clip_max_y, frame_lines - 1);
        auto allowed = [&](int i) {
            int at = i - offset;
            if (at < 0 || at >= frame_lines * 320) {
                return false;
            }
            int x = at % 320;
            int y = at / 320;
            return x >= min_x && x <= max_x && y >= min_y && y <= max_y;
        };

        for (int n = 0; n < triangles_each; ++n) {
            triangle t{coordinate(min_x, max_x), coordinate(min_y, max_y),
                       coordinate(min_x, max_x), coordinate(min_y, max_y),
                       coordinate(min_x, max_x), coordinate(min_y, max_y)};
            int16_t paint = static_cast<int16_t>(pick(-32768, 32767));
            if (static_cast<uint8_t>(paint) == guard) {
                paint = static_cast<int16_t>(paint ^ 1);
            }
            std::vector<uint8_t> before = memory;
            fill_triangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, paint);
            far_read(memory.data(), block, 65535);
            for (int i = 0; i < 65535; ++i) {
                if (memory[i] != guard && !allowed(i)) {
                    FAIL() << "byte " << i - offset << " of the frame written by triangle " << t.x1
                           << "," << t.y1 << " " << t.x2 << "," << t.y2 << " " << t.x3 << ","
                           << t.y3 << " with clip " << poly_clip_min_x << "," << poly_clip_min_y
                           << " " << poly_clip_max_x << "," << poly_clip_max_y << " and " << height
                           << " lines";
                }
            }
            if (memory != before) {
                ++triangles_that_drew;
            }
        }
    }
    double_buffer = saved_buffer;
    double_buffer_height = saved_height;
    // The cases must exercise drawing, not only rejection.
    EXPECT_GT(triangles_that_drew, configurations * triangles_each / 5);
}

}  // namespace
