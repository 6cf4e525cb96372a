#include "engine/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/clip_rect.h"
#include "engine/fast_paths.h"
#include "engine/triangle_reference.h"
#include "graphics/frame.h"
#include "platform/memory.h"

#if VGA3D_FAST_RASTERIZER
#include "engine/fixed_rows.h"
#include "engine/span_store.h"
#endif

namespace {

constexpr int row_bytes = 320;

}  // namespace

#if VGA3D_FAST_RASTERIZER

namespace {

// The fast forms of triangle_reference.cpp, which says what they draw; the
// tests hold them to its bytes. What they add, each because it pays:
// a span is a few overlapping wide stores (span_store.h) rather than bytes
// and words; the canvas is worked out once for all the triangles of a
// frame; and a triangle whose every row lies inside the clip rectangle, the
// common one, is drawn by loops that need no tests on its rows
// (fixed_rows.h), without a call between its corners and its last row.

constexpr int64_t row_step = int64_t{row_bytes} << 16;

// The canvas as worked out last, and the globals it was worked out from.
// The demos never change them; a host address from far_span depends on
// nothing but the far address and the length. It starts as the answer for
// no buffer, which has no rows and no columns: nothing is inside it.
struct canvas_memo {
    far_ptr buffer;
    int16_t height;
    int16_t min_x;
    int16_t min_y;
    int16_t max_x;
    int16_t max_y;
    raster_canvas canvas;
};

constexpr raster_canvas empty_canvas{nullptr, 1, 1, 0, 0};

canvas_memo memo{far_null, 0, 0, 0, 0, 0, empty_canvas};

[[gnu::noinline]] void work_out_canvas() {
    memo = {double_buffer,   double_buffer_height, poly_clip_min_x, poly_clip_min_y,
            poly_clip_max_x, poly_clip_max_y,      empty_canvas};
    if (!find_raster_canvas(&memo.canvas)) {
        memo.canvas = empty_canvas;
    }
}

// The canvas of this call; the empty canvas when nothing can be drawn.
[[gnu::always_inline]] inline const raster_canvas& current_canvas() {
    if (!(memo.buffer == double_buffer && memo.height == double_buffer_height &&
          memo.min_x == poly_clip_min_x && memo.min_y == poly_clip_min_y &&
          memo.max_x == poly_clip_max_x && memo.max_y == poly_clip_max_y)) {
        work_out_canvas();
    }
    return memo.canvas;
}

// A value already scaled by 65536 to the nearest integer, ties to even (the
// rounding mode, which nothing here changes): on x86 one cvtss2si. The
// values of the fast paths lie inside the clip columns or are steps of at
// most 320 pixels a row, far inside the 32-bit range.
[[gnu::always_inline]] inline int32_t to_fixed_scaled(float scaled) {
    return static_cast<int32_t>(std::lrint(scaled));
}

[[gnu::always_inline]] inline int32_t to_fixed(float value) {
    return to_fixed_scaled(value * 65536.0f);
}

// The fixed-point loop with every span end held inside the clip columns.
// The 16.16 edges step in unsigned 32-bit sums, which wrap instead of
// overflowing.
[[gnu::noinline]] void fill_rows_fixed(const raster_canvas& k, uint8_t* row, int rows,
                                       uint32_t left, uint32_t right, uint32_t step_left,
                                       uint32_t step_right, uint8_t color) {
    span_pattern c = make_span_pattern(color);
    for (int i = 0; i < rows; ++i, row += row_bytes) {
        int l = std::max(static_cast<int32_t>(left) >> 16, k.min_x);
        int r = std::min(static_cast<int32_t>(right) >> 16, k.max_x);
        if (l <= r) {
            store_span(row, l, r, c);
        }
        left += step_left;
        right += step_right;
    }
}

// The clamping loop: the edges step in float and every span is cut to the
// clip columns, which is what the reference's two tests a row come to.
[[gnu::noinline]] void fill_rows_clamped(const raster_canvas& k, int first, int last, float x_left,
                                         float x_right, float step_left, float step_right,
                                         uint8_t color) {
    span_pattern c = make_span_pattern(color);
    uint8_t* row = k.pixels + first * row_bytes;
    for (int y = first; y <= last; ++y, row += row_bytes) {
        // The edges are never NaN (the steps are quotients of whole
        // numbers); held far outside the columns, the casts stay defined.
        int l = std::max(static_cast<int>(std::clamp(x_left, -1.0e9f, 1.0e9f)), k.min_x);
        int r = std::min(static_cast<int>(std::clamp(x_right, -1.0e9f, 1.0e9f)), k.max_x);
        x_left += step_left;
        x_right += step_right;
        if (l <= r) {
            store_span(row, l, r, c);
        }
    }
}

// A half from row y_top to y_bottom (y_top < y_bottom), its left edge from x
// start_left to end_left and its right edge from start_right + 0.5 to
// end_right + 0.5, start_left <= start_right and end_left <= end_right.
[[gnu::noinline]] void draw_half(const raster_canvas& k, int y_top, int y_bottom, int start_left,
                                 int start_right, int end_left, int end_right, uint8_t color) {
    int first = std::max(y_top, k.min_y);
    int last = std::min(y_bottom, k.max_y);
    if (last < first) {
        return;
    }
    auto h = static_cast<float>(y_bottom - y_top);
    float step_left = static_cast<float>(end_left - start_left) / h;
    float step_right = static_cast<float>(end_right - start_right) / h;
    float x_left = static_cast<float>(start_left);
    float x_right = static_cast<float>(start_right) + 0.5f;
    if (first > y_top) {
        double d = first - y_top;  // the product is exact in double
        x_left = static_cast<float>(x_left + step_left * d);
        x_right = static_cast<float>(x_right + step_right * d);
    }
    bool inside =
        std::min(start_left, end_left) >= k.min_x && std::max(start_right, end_right) <= k.max_x;
    if (!inside) {
        fill_rows_clamped(k, first, last, x_left, x_right, step_left, step_right, color);
    } else if (last > first) {  // a half cut down to one row draws nothing here
        fill_rows_fixed(k, k.pixels + first * row_bytes, last - first + 1,
                        static_cast<uint32_t>(to_fixed(x_left)),
                        static_cast<uint32_t>(to_fixed(x_right)),
                        static_cast<uint32_t>(to_fixed(step_left)),
                        static_cast<uint32_t>(to_fixed(step_right)), color);
    }
}

// (end - start) / h as 16.16 fixed point, to nearest with ties to even,
// given h / 65536: scaling a float quotient's divisor by a power of two
// scales the quotient exactly, so this is the float step converted.
[[gnu::always_inline]] inline int32_t fixed_step(int start, int end, float h_scaled) {
    return to_fixed_scaled(static_cast<float>(end - start) / h_scaled);
}

[[gnu::always_inline]] inline float scaled_height(int y_top, int y_bottom) {
    return static_cast<float>(y_bottom - y_top) * (1.0f / 65536);
}

// The rows of an inside half, which fixed_rows.h draws class by class: from
// its first row, where the left edge lies on byte `left` of the canvas and
// the right edge half a pixel into the byte `width` bytes on, the edges
// stepping by step_left and step_right in 16.16 across, with `first` and
// `last` the classes of its first and last row and none above `top`.
template <bool widening, int top>
[[gnu::always_inline]] inline void fill_inside_rows(uint8_t* left, int width, int32_t step_left,
                                                    int32_t step_right, int rows, int first,
                                                    int last, uint64_t pattern) {
    using namespace fixed_rows_detail;
    int64_t across_left = step_left + row_step;
    int64_t across_right = step_right + row_step;
    fixed_rows r{reinterpret_cast<uintptr_t>(left),
                 reinterpret_cast<uintptr_t>(left + width),
                 static_cast<uintptr_t>(across_left >> 16),
                 static_cast<uintptr_t>(across_right >> 16),
                 fractions_of(0, unit / 2),
                 fractions_of(across_left, across_right),
                 0,
                 0};
    fill_half<widening, top>(r, int64_t{width} * unit + unit / 2, int64_t{step_right} - step_left,
                             rows, first, last, span_pattern{pattern});
}

// The halves with rows of the long class, out of line: a 32-byte register
// for its stores would cost the loops of the others a register for the
// stack's alignment.
[[gnu::noinline]] void widening_rows(uint8_t* left, int width, int32_t step_left,
                                     int32_t step_right, int rows, int last, uint64_t pattern) {
    fill_inside_rows<true, fixed_rows_detail::long_class>(left, width, step_left, step_right, rows,
                                                          fixed_rows_detail::class_of_width(width),
                                                          last, pattern);
}

[[gnu::noinline]] void narrowing_rows(uint8_t* left, int width, int32_t step_left,
                                      int32_t step_right, int rows, int last, uint64_t pattern) {
    fill_inside_rows<false, fixed_rows_detail::long_class>(left, width, step_left, step_right, rows,
                                                           fixed_rows_detail::class_of_width(width),
                                                           last, pattern);
}

// An inside half's rows, `first` and `last` the classes of its first and
// its last row.
template <bool widening>
[[gnu::always_inline]] inline void inside_rows(uint8_t* left, int width, int32_t step_left,
                                               int32_t step_right, int rows, int first, int last,
                                               uint64_t pattern) {
    using namespace fixed_rows_detail;
    if (first >= long_class || last >= long_class) {
        if constexpr (widening) {
            widening_rows(left, width, step_left, step_right, rows, last, pattern);
        } else {
            narrowing_rows(left, width, step_left, step_right, rows, last, pattern);
        }
        return;
    }
    fill_inside_rows<widening, long_class - 1>(left, width, step_left, step_right, rows, first,
                                               last, pattern);
}

// The halves of a triangle that the clip rectangle may cut, in order of
// their rows: (x1, y1) the top, (left, right) the corners on row y2, (x3,
// y3) the bottom.
[[gnu::noinline]] void fill_triangle_clipped(const raster_canvas& k, int x1, int y1, int left,
                                             int right, int y2, int x3, int y3, uint8_t c) {
    if (y1 < y2) {
        draw_half(k, y1, y2, x1, x1, left, right, c);
    }
    if (y2 < y3) {
        draw_half(k, y2, y3, left, right, x3, x3, c);
    }
}

}  // namespace

void fill_triangle(int16_t x1_in, int16_t y1_in, int16_t x2_in, int16_t y2_in, int16_t x3_in,
                   int16_t y3_in, int16_t color) {
    int x1 = x1_in;
    int y1 = y1_in;
    int x2 = x2_in;
    int y2 = y2_in;
    int x3 = x3_in;
    int y3 = y3_in;
    // Points on one row come out in either order; the halves put their
    // corners in order themselves.
    sort_by_rows(x1, y1, x2, y2, x3, y3);
    const raster_canvas& k = current_canvas();
    int x_low = std::min({x1, x2, x3});
    int x_high = std::max({x1, x2, x3});
    // Points on one row or one column, or all beyond one side of the clip
    // rectangle, draw nothing; the empty canvas rejects everything.
    if (y1 == y3 || x_low == x_high || y3 < k.min_y || y1 > k.max_y || x_high < k.min_x ||
        x_low > k.max_x) {
        return;
    }
    // The long edge's x on the middle row. The whole quotient truncates
    // toward zero as the reference's double quotient does: that lies far
    // nearer the exact one than the least distance, 1 / (y3 - y1), of a
    // quotient that is not whole from a whole number.
    int corner = x1 + static_cast<int>(int64_t{y2 - y1} * (x3 - x1) / (y3 - y1));
    int left = std::min(x2, corner);
    int right = std::max(x2, corner);
    auto c = static_cast<uint8_t>(color);
    if (!(x_low > k.min_x && x_high <= k.max_x && y1 >= k.min_y && y3 <= k.max_y)) {
        fill_triangle_clipped(k, x1, y1, left, right, y2, x3, y3, c);
        return;
    }
    // Every row inside the clip rectangle, and no row needs its ends held:
    // the exact left edge runs at least a pixel right of the left column,
    // the exact right edge at most half a pixel beyond the right one and at
    // least half a pixel right of the left edge, and on the at most 204
    // rows of a frame the rounded steps stray by less than a hundredth of
    // a pixel from the exact ones. The edges start on a whole and a half
    // pixel, which 16.16 holds exactly. Both halves end on the corners'
    // row, whose ends are whole x values and half a pixel apart, so its
    // class is known without a step.
    uint64_t pattern = make_span_pattern(c).bytes8;
    int middle = fixed_rows_detail::class_of_width(right - left);
    if (y1 < y2) {
        float h = scaled_height(y1, y2);
        inside_rows<true>(k.pixels + y1 * row_bytes + x1, 0, fixed_step(x1, left, h),
                          fixed_step(x1, right, h), y2 - y1 + 1, 0, middle, pattern);
    }
    if (y2 < y3) {
        float h = scaled_height(y2, y3);
        inside_rows<false>(k.pixels + y2 * row_bytes + left, right - left, fixed_step(left, x3, h),
                           fixed_step(right, x3, h), y3 - y2 + 1, middle, 0, pattern);
    }
}

void fill_flat_top_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                            int16_t y3, int16_t color) {
    const raster_canvas& k = current_canvas();
    if (y3 > y1 && k.pixels != nullptr) {
        draw_half(k, y1, y3, std::min(x1, x2), std::max(x1, x2), x3, x3,
                  static_cast<uint8_t>(color));
    }
}

void fill_flat_bottom_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                               int16_t y3, int16_t color) {
    const raster_canvas& k = current_canvas();
    if (y3 > y1 && k.pixels != nullptr) {
        draw_half(k, y1, y3, x1, x1, std::min(x2, x3), std::max(x2, x3),
                  static_cast<uint8_t>(color));
    }
}

#else

void fill_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                   int16_t color) {
    raster_canvas k;
    if (find_raster_canvas(&k)) {
        reference_fill_triangle(k, x1, y1, x2, y2, x3, y3, static_cast<uint8_t>(color));
    }
}

void fill_flat_top_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                            int16_t y3, int16_t color) {
    raster_canvas k;
    if (y3 > y1 && find_raster_canvas(&k)) {
        reference_fill_flat_top(k, x1, y1, x2, x3, y3, static_cast<uint8_t>(color));
    }
}

void fill_flat_bottom_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                               int16_t y3, int16_t color) {
    raster_canvas k;
    if (y3 > y1 && find_raster_canvas(&k)) {
        reference_fill_flat_bottom(k, x1, y1, x2, x3, y3, static_cast<uint8_t>(color));
    }
}

#endif

void fill_triangle_rows_fast(far_ptr row, int16_t y_start, int16_t y_end, float x_left,
                             float x_right, float step_left, float step_right, int16_t color) {
    // Only the columns of the clip rectangle apply: the caller clipped the
    // rows. Not on the demos' path, so the reference serves every build.
    raster_canvas k{nullptr, std::max<int>(poly_clip_min_x, 0), 0,
                    std::min<int>(poly_clip_max_x, row_bytes - 1), 0};
    int rows = std::max(y_end - y_start + 1, 1);
    k.max_y = rows - 1;
    k.pixels =
        k.min_x <= k.max_x ? far_span(row, static_cast<uint32_t>(rows * row_bytes)) : nullptr;
    if (k.pixels != nullptr) {
        reference_fill_rows_fast(k, k.pixels, 0, rows - 1, x_left, x_right, step_left, step_right,
                                 static_cast<uint8_t>(color));
    }
}
