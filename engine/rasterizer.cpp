#include "engine/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/clip_rect.h"
#include "engine/span_store.h"
#include "graphics/frame.h"
#include "platform/memory.h"

// On x86-64 the half is built twice, with the plain instruction set and
// with 32-byte stores, and the loader picks the one the processor runs:
// long spans cost a store per 32 bytes instead of per 16.
#if defined(__x86_64__)
#define WIDE_STORES [[gnu::target_clones("avx2", "default")]]
#else
#define WIDE_STORES [[gnu::noinline]]
#endif

namespace {

// This is the innermost code of every frame. A row costs a dozen or two
// instructions, about what a call with its saved registers costs, so the
// helpers are inlined into the half and the entry points.

constexpr int row_bytes = 320;
constexpr int last_column = row_bytes - 1;

// What a call draws into: the pixels of the double buffer, the clip
// rectangle cut to the buffer's frame, and the colour.
struct canvas {
    uint8_t* pixels;
    int min_x;
    int min_y;
    int max_x;
    int max_y;
    uint8_t color;
};

// The clip rectangle's columns cut to the 320 columns of a row; false when
// none is left.
[[gnu::always_inline]] inline bool clip_columns(canvas& k) {
    k.min_x = std::max<int>(poly_clip_min_x, 0);
    k.max_x = std::min<int>(poly_clip_max_x, last_column);
    return k.min_x <= k.max_x;
}

// The double buffer and the clip rectangle of this call; false when nothing
// can be drawn. The lines are those of double_buffer_height that fit in the
// buffer's segment.
[[gnu::always_inline]] inline bool find_canvas(canvas& k, int16_t color) {
    if (far_is_null(double_buffer) || !clip_columns(k)) {
        return false;
    }
    int lines = std::min<int>(double_buffer_height, (0x10000 - double_buffer.offset) / row_bytes);
    k.min_y = std::max<int>(poly_clip_min_y, 0);
    k.max_y = std::min<int>(poly_clip_max_y, lines - 1);
    if (k.min_y > k.max_y) {
        return false;
    }
    k.pixels = far_span(double_buffer, static_cast<uint32_t>(lines * row_bytes));
    k.color = static_cast<uint8_t>(color);
    return k.pixels != nullptr;
}

// value * 65536 to the nearest integer, ties to even, as a 32-bit value.
// The product is exact in float.
[[gnu::always_inline]] inline int32_t to_fixed(float value) {
    float scaled = value * 65536.0f;
#if defined(__SSE2__)
    // The conversion rounds in the current mode, to nearest with ties to
    // even (nothing here changes it), and gives INT32_MIN when out of range.
    return _mm_cvtss_si32(_mm_set_ss(scaled));
#else
    if (!(scaled > -2147483648.0f)) {
        return INT32_MIN;
    }
    if (scaled >= 2147483648.0f) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(std::nearbyint(scaled));
#endif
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

// The fixed-point rows from `row` with every span end held inside the clip
// columns. The sums wrap in 32 bits, as the original's additions did.
void fill_rows_fixed_clamped(const canvas& k, uint8_t* row, int rows, int32_t x_left,
                             int32_t x_right, int32_t step_left, int32_t step_right) {
    span_pattern color = make_span_pattern(k.color);
    uint32_t left = static_cast<uint32_t>(x_left);
    uint32_t right = static_cast<uint32_t>(x_right);
    for (int i = 0; i < rows; ++i) {
        int l = std::max(static_cast<int32_t>(left) >> 16, k.min_x);
        int r = std::min(static_cast<int32_t>(right) >> 16, k.max_x);
        if (l <= r) {
            store_span(row, l, r, color);
        }
        left += static_cast<uint32_t>(step_left);
        right += static_cast<uint32_t>(step_right);
        row += row_bytes;
    }
}

// Rows whose spans all lie inside the clip columns. The edges are 16.16
// byte offsets from `pixels`, the row's offset and the edge's x together,
// so one shift gives a span end's address and each step, which takes in
// the 320 bytes of a row, moves an edge a row down. A span end moves less
// than a row, so the left edge grows every row and meets `end` exactly.
[[gnu::always_inline]] inline void fill_rows_exact(uint8_t* pixels, int64_t left, int64_t right,
                                                   int64_t step_left, int64_t step_right,
                                                   int64_t end, uint8_t color) {
    span_pattern c = make_span_pattern(color);
    do {
        store_span(pixels, left >> 16, right >> 16, c);
        left += step_left;
        right += step_right;
    } while (left != end);
}

// The fixed-point loop over rows first..first + rows - 1 from 16.16 edges
// x_left and x_right. Accumulating steps that were rounded once can put a
// left end one pixel left of the exact edge, so the ends must be held
// inside the clip columns. Both edges are linear in the row: when the first
// and last rows are inside and in order, every row is, and the rows run
// without a test; otherwise each end is clamped. `first_inside` tells that
// the first row is known to be.
[[gnu::always_inline]] inline void fill_rows_fixed(const canvas& k, int first, int rows,
                                                   int32_t x_left, int32_t x_right,
                                                   int32_t step_left, int32_t step_right,
                                                   bool first_inside) {
    int64_t last_left = x_left + int64_t{rows - 1} * step_left;
    int64_t last_right = x_right + int64_t{rows - 1} * step_right;
    bool inside =
        last_left <= last_right && (last_left >> 16) >= k.min_x && (last_right >> 16) <= k.max_x;
    if (!first_inside) {
        inside =
            inside && x_left <= x_right && (x_left >> 16) >= k.min_x && (x_right >> 16) <= k.max_x;
    }
    if (!inside) {
        fill_rows_fixed_clamped(k, k.pixels + first * row_bytes, rows, x_left, x_right, step_left,
                                step_right);
        return;
    }
    int64_t offset = int64_t{first} * row_bytes << 16;
    int64_t row_left = step_left + (int64_t{row_bytes} << 16);
    fill_rows_exact(k.pixels, x_left + offset, x_right + offset, row_left,
                    step_right + (int64_t{row_bytes} << 16), x_left + offset + rows * row_left,
                    k.color);
}

// The rows of a half that crosses a side of the clip rectangle: the edges
// step in float and every span is clamped.
void fill_rows_clamped(const canvas& k, int first, int last, float x_left, float x_right,
                       float step_left, float step_right) {
    span_pattern color = make_span_pattern(k.color);
    uint8_t* row = k.pixels + first * row_bytes;
    for (int y = first; y <= last; ++y, row += row_bytes) {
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
        // The ends start half a pixel apart and rounding cannot close that
        // gap inside the frame; the test is a guard all the same, since a
        // crossed pair would make a span of nearly 4 GiB.
        if (l <= r) {
            store_span(row, l, r, color);
        }
    }
}

// A half triangle of rows y_top < y_bottom. Its left edge starts at
// start_left, its right edge at start_right + 0.5, and they move by
// step_left and step_right a row; `inside` tells that its three x values
// all lie within the clip columns.
WIDE_STORES void draw_half(const canvas& k, int y_top, int y_bottom, bool inside, int start_left,
                           int start_right, float step_left, float step_right) {
    int first = std::max(y_top, k.min_y);
    int last = std::min(y_bottom, k.max_y);
    if (last < first) {
        return;
    }
    if (!inside || first > y_top) {
        float x_left = static_cast<float>(start_left);
        float x_right = static_cast<float>(start_right) + 0.5f;
        if (first > y_top) {
            double d = first - y_top;
            x_left = static_cast<float>(x_left + step_left * d);
            x_right = static_cast<float>(x_right + step_right * d);
        }
        if (!inside) {
            fill_rows_clamped(k, first, last, x_left, x_right, step_left, step_right);
        } else if (last > first) {
            fill_rows_fixed(k, first, last - first + 1, to_fixed(x_left), to_fixed(x_right),
                            to_fixed(step_left), to_fixed(step_right), false);
        }
        return;
    }
    // Like the original, a half cut down to one row is left to the other
    // half on this path. Unclipped, the edges start on a whole and a half
    // pixel, which 16.16 holds exactly, at vertices inside the columns and
    // in order.
    if (last > first) {
        fill_rows_fixed(k, first, last - first + 1, start_left * 65536, start_right * 65536 + 32768,
                        to_fixed(step_left), to_fixed(step_right), true);
    }
}

[[gnu::always_inline]] inline bool columns_inside(const canvas& k, int x1, int x2, int x3) {
    return std::min(std::min(x1, x2), x3) >= k.min_x && std::max(std::max(x1, x2), x3) <= k.max_x;
}

// (x1, x2) the top corners on row y_top, x3 the bottom vertex on row
// y_bottom > y_top.
[[gnu::always_inline]] inline void flat_top(const canvas& k, bool inside, int x1, int x2, int y_top,
                                            int x3, int y_bottom) {
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    // A float quotient of two 16-bit integers is the double quotient
    // rounded to float: it is never close enough to a halfway point between
    // floats for the double rounding to matter.
    float h = static_cast<float>(y_bottom - y_top);
    draw_half(k, y_top, y_bottom, inside, x1, x2, static_cast<float>(x3 - x1) / h,
              static_cast<float>(x3 - x2) / h);
}

// x1 the top vertex on row y_top, (x2, x3) the bottom corners on row
// y_bottom > y_top.
[[gnu::always_inline]] inline void flat_bottom(const canvas& k, bool inside, int x1, int y_top,
                                               int x2, int x3, int y_bottom) {
    if (x3 < x2) {
        std::swap(x2, x3);
    }
    float h = static_cast<float>(y_bottom - y_top);
    draw_half(k, y_top, y_bottom, inside, x1, x1, static_cast<float>(x2 - x1) / h,
              static_cast<float>(x3 - x1) / h);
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
    canvas k;
    if (!find_canvas(k, color)) {
        return;
    }
    if (y3 < k.min_y || y1 > k.max_y) {
        return;
    }
    // All three x left of the rectangle, or all right of it: nothing to
    // draw. Both halves lie within the columns of the three points.
    int x_low = std::min<int>(std::min(x1, x2), x3);
    int x_high = std::max<int>(std::max(x1, x2), x3);
    if (x_high < k.min_x || x_low > k.max_x) {
        return;
    }
    bool inside = x_low >= k.min_x && x_high <= k.max_x;
    if (y1 == y2) {
        flat_top(k, inside, x1, x2, y1, x3, y3);
    } else if (y2 == y3) {
        flat_bottom(k, inside, x1, y1, x2, x3, y3);
    } else {
        // The long edge's x on the middle row; it lies between x1 and x3, so
        // it fits 16 bits. Row y2 is drawn by both halves.
        double across = static_cast<double>(y2 - y1) * (x3 - x1) / (y3 - y1);
        int x_split = x1 + static_cast<int>(across);
        flat_bottom(k, inside, x1, y1, x_split, x2, y2);
        flat_top(k, inside, x2, x_split, y2, x3, y3);
    }
}

void fill_flat_top_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                            int16_t y3, int16_t color) {
    canvas k;
    if (y3 > y1 && find_canvas(k, color)) {
        flat_top(k, columns_inside(k, x1, x2, x3), x1, x2, y1, x3, y3);
    }
}

void fill_flat_bottom_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                               int16_t y3, int16_t color) {
    canvas k;
    if (y3 > y1 && find_canvas(k, color)) {
        flat_bottom(k, columns_inside(k, x1, x2, x3), x1, y1, x2, x3, y3);
    }
}

void fill_triangle_rows_fast(far_ptr row, int16_t y_start, int16_t y_end, float x_left,
                             float x_right, float step_left, float step_right, int16_t color) {
    canvas k;
    if (!clip_columns(k)) {
        return;
    }
    int rows = std::max(y_end - y_start + 1, 1);
    k.pixels = far_span(row, static_cast<uint32_t>(rows * row_bytes));
    if (k.pixels == nullptr) {
        return;
    }
    k.color = static_cast<uint8_t>(color);
    fill_rows_fixed(k, 0, rows, to_fixed(x_left), to_fixed(x_right), to_fixed(step_left),
                    to_fixed(step_right), false);
}
