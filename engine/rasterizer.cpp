#include "engine/rasterizer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "engine/clip_rect.h"
#include "engine/span_store.h"
#include "graphics/frame.h"
#include "platform/memory.h"

namespace {

constexpr int row_bytes = 320;
constexpr int last_column = row_bytes - 1;

// Where a triangle may be drawn: the pixels of the double buffer and the
// clip rectangle cut to the buffer's frame.
struct target {
    uint8_t* pixels;
    int min_x;
    int min_y;
    int max_x;
    int max_y;
};

// The clip rectangle's columns cut to the 320 columns of a row; false when
// none is left.
bool clip_columns(target& t) {
    t.min_x = std::max<int>(poly_clip_min_x, 0);
    t.max_x = std::min<int>(poly_clip_max_x, last_column);
    return t.min_x <= t.max_x;
}

// The double buffer and the clip rectangle of this call; false when nothing
// can be drawn. The lines are those of double_buffer_height that fit in the
// buffer's segment.
bool find_target(target& t) {
    if (far_is_null(double_buffer)) {
        return false;
    }
    int lines = std::min<int>(double_buffer_height, (0x10000 - double_buffer.offset) / row_bytes);
    if (lines <= 0) {
        return false;
    }
    t.pixels = far_span(double_buffer, static_cast<uint32_t>(lines * row_bytes));
    if (t.pixels == nullptr || !clip_columns(t)) {
        return false;
    }
    t.min_y = std::max<int>(poly_clip_min_y, 0);
    t.max_y = std::min<int>(poly_clip_max_y, lines - 1);
    return t.min_y <= t.max_y;
}

// value * 65536 to the nearest integer, ties to even, saturated to 32 bits.
int32_t to_fixed(float value) {
    double scaled = static_cast<double>(value) * 65536.0;
    if (!(scaled > -2147483648.0)) {
        return INT32_MIN;
    }
    if (scaled >= 2147483647.0) {
        return INT32_MAX;
    }
#if FLT_EVAL_METHOD == 0
    // Adding and taking away 1.5 * 2^52 rounds a double of this size to an
    // integer in the default rounding mode, without a call into the library.
    constexpr double rounder = 6755399441055744.0;
    scaled = (scaled + rounder) - rounder;
#else
    scaled = std::nearbyint(scaled);
#endif
    return static_cast<int32_t>(scaled);
}

// Truncation toward zero, saturated well outside any 16-bit coordinate so
// that comparisons with the clip rectangle come out as for the exact value.
int truncate_edge(float x) {
    if (!(x > -1.0e9f)) {
        return -1000000000;
    }
    if (x >= 1.0e9f) {
        return 1000000000;
    }
    return static_cast<int>(x);
}

// The fixed-point loop over `rows` rows from `row`. Accumulating steps that
// were rounded once can put a left end one pixel left of the exact edge, so
// both ends are held inside min_x..max_x.
void fill_rows_fixed(uint8_t* row, int rows, int32_t x_left, int32_t x_right, int32_t step_left,
                     int32_t step_right, int min_x, int max_x, uint8_t color) {
    // The sums wrap in 32 bits as the additions of the original did.
    uint32_t left = static_cast<uint32_t>(x_left);
    uint32_t right = static_cast<uint32_t>(x_right);
    for (int i = 0; i < rows; ++i) {
        int l = std::max(static_cast<int32_t>(left) >> 16, min_x);
        int r = std::min(static_cast<int32_t>(right) >> 16, max_x);
        if (l <= r) {
            store_span(row, l, r, color);
        }
        left += static_cast<uint32_t>(step_left);
        right += static_cast<uint32_t>(step_right);
        row += row_bytes;
    }
}

// The edges of a half: x at its first row and change per row.
struct edges {
    float x_left;
    float x_right;
    float step_left;
    float step_right;
};

// Rows y_top..y_bottom of a half whose three x values are xa, xb and xc.
void draw_half(const target& t, int y_top, int y_bottom, int xa, int xb, int xc, edges e,
               uint8_t color) {
    if (y_top < t.min_y) {
        double d = t.min_y - y_top;
        e.x_left = static_cast<float>(e.x_left + e.step_left * d);
        e.x_right = static_cast<float>(e.x_right + e.step_right * d);
        y_top = t.min_y;
    }
    y_bottom = std::min(y_bottom, t.max_y);
    if (y_bottom < y_top) {
        return;
    }
    uint8_t* row = t.pixels + y_top * row_bytes;
    bool inside = std::min({xa, xb, xc}) >= t.min_x && std::max({xa, xb, xc}) <= t.max_x;
    if (inside) {
        // Like the original, a half cut down to one row is left to the
        // other half on this path.
        if (y_bottom > y_top) {
            fill_rows_fixed(row, y_bottom - y_top + 1, to_fixed(e.x_left), to_fixed(e.x_right),
                            to_fixed(e.step_left), to_fixed(e.step_right), t.min_x, t.max_x, color);
        }
        return;
    }
    for (int y = y_top; y <= y_bottom; ++y, row += row_bytes) {
        int l = truncate_edge(e.x_left);
        int r = truncate_edge(e.x_right);
        e.x_left += e.step_left;
        e.x_right += e.step_right;
        if (l < t.min_x) {
            l = t.min_x;
            if (r < t.min_x) {
                continue;
            }
        }
        if (r > t.max_x) {
            r = t.max_x;
            if (l > t.max_x) {
                continue;
            }
        }
        // The ends start half a pixel apart and rounding cannot close that
        // gap inside the frame; the test is a guard all the same, since a
        // crossed pair would make a span of nearly 4 GiB.
        if (l <= r) {
            store_span(row, l, r, color);
        }
    }
}

// y_top < y_bottom; (x1, x2) the top corners, x3 the bottom vertex.
void flat_top(const target& t, int x1, int x2, int y_top, int x3, int y_bottom, uint8_t color) {
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    double h = static_cast<float>(y_bottom - y_top);
    edges e{static_cast<float>(x1), static_cast<float>(x2 + 0.5), static_cast<float>((x3 - x1) / h),
            static_cast<float>((x3 - x2) / h)};
    draw_half(t, y_top, y_bottom, x1, x2, x3, e, color);
}

// y_top < y_bottom; x1 the top vertex, (x2, x3) the bottom corners.
void flat_bottom(const target& t, int x1, int y_top, int x2, int x3, int y_bottom, uint8_t color) {
    if (x3 < x2) {
        std::swap(x2, x3);
    }
    double h = static_cast<float>(y_bottom - y_top);
    edges e{static_cast<float>(x1), static_cast<float>(x1 + 0.5), static_cast<float>((x2 - x1) / h),
            static_cast<float>((x3 - x1) / h)};
    draw_half(t, y_top, y_bottom, x1, x2, x3, e, color);
}

}  // namespace

void fill_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                   int16_t color) {
    if ((x1 == x2 && x2 == x3) || (y1 == y2 && y2 == y3)) {
        return;
    }
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y3 < y1) {
        std::swap(x1, x3);
        std::swap(y1, y3);
    }
    if (y3 < y2) {
        std::swap(x2, x3);
        std::swap(y2, y3);
    }
    target t;
    if (!find_target(t)) {
        return;
    }
    if (y3 < t.min_y || y1 > t.max_y) {
        return;
    }
    if ((x1 < t.min_x && x2 < t.min_x && x3 < t.min_x) ||
        (x1 > t.max_x && x2 > t.max_x && x3 > t.max_x)) {
        return;
    }
    uint8_t c = static_cast<uint8_t>(color);
    if (y1 == y2) {
        flat_top(t, x1, x2, y1, x3, y3, c);
    } else if (y2 == y3) {
        flat_bottom(t, x1, y1, x2, x3, y3, c);
    } else {
        // The long edge's x on the middle row; it lies between x1 and x3, so
        // it fits 16 bits. Row y2 is drawn by both halves.
        double across = static_cast<double>(y2 - y1) * (x3 - x1) / (y3 - y1);
        int x_split = x1 + static_cast<int>(across);
        flat_bottom(t, x1, y1, x_split, x2, y2, c);
        flat_top(t, x2, x_split, y2, x3, y3, c);
    }
}

void fill_flat_top_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                            int16_t y3, int16_t color) {
    target t;
    if (y3 > y1 && find_target(t)) {
        flat_top(t, x1, x2, y1, x3, y3, static_cast<uint8_t>(color));
    }
}

void fill_flat_bottom_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                               int16_t y3, int16_t color) {
    target t;
    if (y3 > y1 && find_target(t)) {
        flat_bottom(t, x1, y1, x2, x3, y3, static_cast<uint8_t>(color));
    }
}

void fill_triangle_rows_fast(far_ptr row, int16_t y_start, int16_t y_end, float x_left,
                             float x_right, float step_left, float step_right, int16_t color) {
    target t;
    if (!clip_columns(t)) {
        return;
    }
    int rows = std::max(y_end - y_start + 1, 1);
    uint8_t* pixels = far_span(row, static_cast<uint32_t>(rows * row_bytes));
    if (pixels == nullptr) {
        return;
    }
    fill_rows_fixed(pixels, rows, to_fixed(x_left), to_fixed(x_right), to_fixed(step_left),
                    to_fixed(step_right), t.min_x, t.max_x, static_cast<uint8_t>(color));
}
