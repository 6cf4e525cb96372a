#include "engine/triangle_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/clip_rect.h"
#include "graphics/frame.h"
#include "platform/memory.h"

namespace {

constexpr int row_bytes = 320;

// value * 65536 to the nearest integer, ties to even. A value beyond the
// 32-bit range, or not a number, gives INT32_MIN, as the processor's own
// conversion does.
int32_t to_fixed(float value) {
    float scaled = value * 65536.0f;  // exact: a power of two
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(std::nearbyint(scaled));
}

// Truncation toward zero, held well outside any 16-bit coordinate so that
// comparisons with the clip rectangle come out as for the exact value.
int truncate_edge(float x) {
    if (!(x > -1.0e9f)) {
        return -1000000000;
    }
    return x >= 1.0e9f ? 1000000000 : static_cast<int>(x);
}

// The steps both halves share, from their first row y1 to their last row
// y3. `inside` says the half's three x values lie inside the columns.
void fill_half(const raster_canvas& k, int y1, int y3, bool inside, float x_left, float x_right,
               float step_left, float step_right, uint8_t color) {
    if (y1 < k.min_y) {
        // Stepped to the first row shown in one go, in double: a float step
        // times a row count is exact there, so the edge is the exact sum
        // rounded once to float, as extended precision gives it.
        double d = k.min_y - y1;
        x_left = static_cast<float>(x_left + step_left * d);
        x_right = static_cast<float>(x_right + step_right * d);
        y1 = k.min_y;
    }
    y3 = std::min(y3, k.max_y);
    if (y3 < y1) {
        return;
    }
    uint8_t* row = k.pixels + y1 * row_bytes;
    if (inside) {
        // A half cut down to one row draws nothing on this path.
        if (y3 > y1) {
            reference_fill_rows_fast(k, row, y1, y3, x_left, x_right, step_left, step_right, color);
        }
        return;
    }
    for (int y = y1; y <= y3; ++y, row += row_bytes) {
        int l = truncate_edge(x_left);
        int r = truncate_edge(x_right);
        x_left += step_left;
        x_right += step_right;
        if (l < k.min_x) {
            l = k.min_x;
            if (r < k.min_x) {
                continue;
            }
        }
        if (r > k.max_x) {
            r = k.max_x;
            if (l > k.max_x) {
                continue;
            }
        }
        // The ends start half a pixel apart, so they never cross; the test
        // guards the span all the same.
        if (l <= r) {
            reference_fill_span(row, l, r, color);
        }
    }
}

bool inside_columns(const raster_canvas& k, int a, int b, int c) {
    return std::min({a, b, c}) >= k.min_x && std::max({a, b, c}) <= k.max_x;
}

}  // namespace

bool find_raster_canvas(raster_canvas* canvas) {
    raster_canvas& k = *canvas;
    k = {nullptr, std::max<int>(poly_clip_min_x, 0), std::max<int>(poly_clip_min_y, 0),
         std::min<int>(poly_clip_max_x, row_bytes - 1), 0};
    if (far_is_null(double_buffer) || k.min_x > k.max_x) {
        return false;
    }
    // The lines of double_buffer_height that fit in the buffer's segment.
    int lines = std::min<int>(double_buffer_height, (0x10000 - double_buffer.offset) / row_bytes);
    k.max_y = std::min<int>(poly_clip_max_y, lines - 1);
    if (k.min_y > k.max_y) {
        return false;
    }
    k.pixels = far_span(double_buffer, static_cast<uint32_t>(lines * row_bytes));
    return k.pixels != nullptr;
}

void reference_fill_span(uint8_t* row, int x1, int x2, uint8_t color) {
    if (x1 & 1) {
        row[x1++] = color;
    }
    if (!(x2 & 1)) {
        row[x2--] = color;
    }
    const uint8_t word[2] = {color, color};
    for (int x = x1; x < x2; x += 2) {
        std::memcpy(row + x, word, 2);
    }
}

void reference_fill_rows_fast(const raster_canvas& k, uint8_t* row, int y_start, int y_end,
                              float x_left, float x_right, float step_left, float step_right,
                              uint8_t color) {
    // The 16.16 edges step in unsigned 32-bit sums, which wrap instead of
    // overflowing; each row's ends are held to the clip columns.
    auto left = static_cast<uint32_t>(to_fixed(x_left));
    auto right = static_cast<uint32_t>(to_fixed(x_right));
    auto left_step = static_cast<uint32_t>(to_fixed(step_left));
    auto right_step = static_cast<uint32_t>(to_fixed(step_right));
    for (int y = y_start;; ++y, row += row_bytes) {
        int l = std::max(static_cast<int32_t>(left) >> 16, k.min_x);
        int r = std::min(static_cast<int32_t>(right) >> 16, k.max_x);
        if (l <= r) {
            reference_fill_span(row, l, r, color);
        }
        if (y >= y_end) {
            return;
        }
        left += left_step;
        right += right_step;
    }
}

void reference_fill_flat_top(const raster_canvas& k, int x1, int y1, int x2, int x3, int y3,
                             uint8_t color) {
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    auto h = static_cast<float>(y3 - y1);
    float step_left = static_cast<float>(x3 - x1) / h;
    float step_right = static_cast<float>(x3 - x2) / h;
    fill_half(k, y1, y3, inside_columns(k, x1, x2, x3), static_cast<float>(x1),
              static_cast<float>(x2) + 0.5f, step_left, step_right, color);
}

void reference_fill_flat_bottom(const raster_canvas& k, int x1, int y1, int x2, int x3, int y3,
                                uint8_t color) {
    if (x3 < x2) {
        std::swap(x2, x3);
    }
    auto h = static_cast<float>(y3 - y1);
    float step_left = static_cast<float>(x2 - x1) / h;
    float step_right = static_cast<float>(x3 - x1) / h;
    fill_half(k, y1, y3, inside_columns(k, x1, x2, x3), static_cast<float>(x1),
              static_cast<float>(x1) + 0.5f, step_left, step_right, color);
}

void reference_fill_triangle(const raster_canvas& k, int x1, int y1, int x2, int y2, int x3, int y3,
                             uint8_t color) {
    if ((x1 == x2 && x2 == x3) || (y1 == y2 && y2 == y3)) {
        return;
    }
    sort_by_rows(x1, y1, x2, y2, x3, y3);
    if (y3 < k.min_y || y1 > k.max_y || std::max({x1, x2, x3}) < k.min_x ||
        std::min({x1, x2, x3}) > k.max_x) {
        return;
    }
    if (y1 == y2) {
        reference_fill_flat_top(k, x1, y1, x2, x3, y3, color);
    } else if (y2 == y3) {
        reference_fill_flat_bottom(k, x1, y1, x2, x3, y3, color);
    } else {
        // The long edge's x on the middle row, its fraction dropped; the
        // double product and quotient of the exact differences.
        int x_split =
            x1 + static_cast<int>(std::trunc(static_cast<double>(y2 - y1) * (x3 - x1) / (y3 - y1)));
        reference_fill_flat_bottom(k, x1, y1, x_split, x2, y2, color);
        reference_fill_flat_top(k, x2, y2, x_split, x3, y3, color);
    }
}
