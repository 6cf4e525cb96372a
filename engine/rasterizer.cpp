#include "engine/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/clip_rect.h"
#include "engine/fast_paths.h"
#include "engine/fixed_rows.h"
#include "engine/span_store.h"
#include "graphics/frame.h"
#include "platform/memory.h"

#if VGA3D_SSE2
#include <emmintrin.h>
#endif

namespace {

// This is the innermost code of every frame. A row costs about eight
// instructions, less than a call with its saved registers costs, so the
// common path of a triangle, from its corners to its last row, is one
// function with no call in it; only a half with rows of the long class,
// whose stores take a 32-byte register, has its rows drawn out of line.

constexpr int row_bytes = 320;
constexpr int last_column = row_bytes - 1;
constexpr int64_t row_step = int64_t{row_bytes} << 16;

// What a call draws into: the pixels of the double buffer and the clip
// rectangle cut to the buffer's frame.
struct canvas {
    uint8_t* pixels;
    int min_x;
    int min_y;
    int max_x;
    int max_y;
};

// The clip rectangle's columns cut to the 320 columns of a row; false when
// none is left.
bool clip_columns(canvas& k) {
    k.min_x = std::max<int>(poly_clip_min_x, 0);
    k.max_x = std::min<int>(poly_clip_max_x, last_column);
    return k.min_x <= k.max_x;
}

// The globals a canvas is worked out from, packed in one 16-byte word: the
// double buffer's far address, its height and the clip rectangle, the last
// two bytes 0. A triangle compares them with the memo's in one step.
struct canvas_key {
    alignas(16) uint16_t words[8];
};

// A far address as one word, to pack in one step.
[[gnu::always_inline]] inline uint32_t far_word(far_ptr p) {
    static_assert(sizeof(far_ptr) == sizeof(uint32_t));
    uint32_t word;
    std::memcpy(&word, &p, sizeof word);
    return word;
}

[[gnu::always_inline]] inline uint16_t key_word(int16_t value) {
    return static_cast<uint16_t>(value);
}

canvas_key key_of_globals() {
    uint32_t buffer = far_word(double_buffer);
    return {{static_cast<uint16_t>(buffer), static_cast<uint16_t>(buffer >> 16),
             key_word(double_buffer_height), key_word(poly_clip_min_x), key_word(poly_clip_min_y),
             key_word(poly_clip_max_x), key_word(poly_clip_max_y), 0}};
}

// The canvas as worked out last, with the globals it was worked out from.
// The demos never change the globals, so a frame's triangles look them up
// once; a host address from far_span depends on nothing but the far address
// and the length. It starts as the answer for no buffer: nothing to draw.
struct canvas_memo {
    canvas_key key;
    bool drawable;
    canvas k;
};

// No rows and no columns: nothing passes for inside it.
constexpr canvas empty_canvas{nullptr, 1, 1, 0, 0};

canvas_memo memo{{}, false, empty_canvas};

// The lines are those of double_buffer_height that fit in the buffer's
// segment.
[[gnu::noinline]] void work_out_canvas() {
    memo.key = key_of_globals();
    memo.drawable = false;
    canvas& k = memo.k;
    k = empty_canvas;
    if (far_is_null(double_buffer) || !clip_columns(k)) {
        return;
    }
    int lines = std::min<int>(double_buffer_height, (0x10000 - double_buffer.offset) / row_bytes);
    k.min_y = std::max<int>(poly_clip_min_y, 0);
    k.max_y = std::min<int>(poly_clip_max_y, lines - 1);
    if (k.min_y > k.max_y) {
        return;
    }
    k.pixels = far_span(double_buffer, static_cast<uint32_t>(lines * row_bytes));
    memo.drawable = k.pixels != nullptr;
}

// Whether the globals are those the memo was worked out from.
[[gnu::always_inline]] inline bool memo_current() {
#if VGA3D_SSE2
    __m128i key = _mm_cvtsi32_si128(static_cast<int>(far_word(double_buffer)));
    key = _mm_insert_epi16(key, double_buffer_height, 2);
    key = _mm_insert_epi16(key, poly_clip_min_x, 3);
    key = _mm_insert_epi16(key, poly_clip_min_y, 4);
    key = _mm_insert_epi16(key, poly_clip_max_x, 5);
    key = _mm_insert_epi16(key, poly_clip_max_y, 6);
    __m128i same =
        _mm_cmpeq_epi8(key, _mm_load_si128(reinterpret_cast<const __m128i*>(memo.key.words)));
    return _mm_movemask_epi8(same) == 0xffff;
#else
    return std::memcmp(key_of_globals().words, memo.key.words, sizeof memo.key.words) == 0;
#endif
}

// The double buffer and the clip rectangle of this call, to be tested for
// being drawable, or the empty canvas.
[[gnu::always_inline]] inline const canvas& current_canvas() {
    if (!memo_current()) {
        work_out_canvas();
    }
    return memo.k;
}

// The same, null when nothing can be drawn.
[[gnu::always_inline]] inline const canvas* find_canvas() {
    const canvas& k = current_canvas();
    return memo.drawable ? &k : nullptr;
}

// A value already scaled by 65536 to the nearest integer, ties to even, as
// a 32-bit value.
[[gnu::always_inline]] inline int32_t to_fixed_scaled(float scaled) {
#if VGA3D_SSE2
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

// value * 65536 to the nearest integer, ties to even. The product is exact
// in float.
[[gnu::always_inline]] inline int32_t to_fixed(float value) {
    return to_fixed_scaled(value * 65536.0f);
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
[[gnu::noinline]] void fill_rows_fixed_clamped(const canvas& k, uint8_t* row, int rows,
                                               int32_t x_left, int32_t x_right, int32_t step_left,
                                               int32_t step_right, uint8_t color) {
    span_pattern c = make_span_pattern(color);
    int min_x = k.min_x;
    int max_x = k.max_x;
    uint32_t left = static_cast<uint32_t>(x_left);
    uint32_t right = static_cast<uint32_t>(x_right);
    for (int i = 0; i < rows; ++i) {
        int l = std::max(static_cast<int32_t>(left) >> 16, min_x);
        int r = std::min(static_cast<int32_t>(right) >> 16, max_x);
        if (l <= r) {
            store_span(row, l, r, c);
        }
        left += static_cast<uint32_t>(step_left);
        right += static_cast<uint32_t>(step_right);
        row += row_bytes;
    }
}

// The fixed-point loop for rows inside the clip columns, out of line for
// the halves that the clip rectangle cuts.
AVX2_CLONES_OUT_OF_LINE void fill_rows_exact(uint8_t* pixels, int64_t left, int64_t right,
                                             int64_t step_left, int64_t step_right, int rows,
                                             uint8_t color) {
    span_pattern p = make_span_pattern(color);
    if (step_right >= step_left) {
        fill_rows_widening(pixels, left, right, step_left, step_right, rows, p);
    } else {
        fill_rows_narrowing(pixels, left, right, step_left, step_right, rows, p);
    }
}

// Whether the ends of rows first..first + rows - 1, from 16.16 edges x_left
// and x_right on the first, lie inside the clip columns and in order. Both
// edges are linear in the row, so the first and the last row tell.
bool rows_inside(const canvas& k, int rows, int32_t x_left, int32_t x_right, int32_t step_left,
                 int32_t step_right, bool first_inside) {
    int64_t last_left = x_left + int64_t{rows - 1} * step_left;
    int64_t last_right = x_right + int64_t{rows - 1} * step_right;
    bool inside =
        last_left <= last_right && (last_left >> 16) >= k.min_x && (last_right >> 16) <= k.max_x;
    if (!first_inside) {
        inside =
            inside && x_left <= x_right && (x_left >> 16) >= k.min_x && (x_right >> 16) <= k.max_x;
    }
    return inside;
}

// The fixed-point loop over rows first..first + rows - 1 from 16.16 edges
// x_left and x_right. Accumulating steps that were rounded once can put a
// left end one pixel left of the exact edge, so unless the rows are known
// to be inside, the ends are clamped to the clip columns when any would
// leave them.
[[gnu::always_inline]] inline void fill_rows_fixed(const canvas& k, int first, int rows,
                                                   int32_t x_left, int32_t x_right,
                                                   int32_t step_left, int32_t step_right,
                                                   bool known_inside, bool first_inside,
                                                   uint8_t color) {
    uint8_t* pixels = k.pixels;
    if (!known_inside &&
        !rows_inside(k, rows, x_left, x_right, step_left, step_right, first_inside)) {
        fill_rows_fixed_clamped(k, pixels + first * row_bytes, rows, x_left, x_right, step_left,
                                step_right, color);
        return;
    }
    int64_t offset = int64_t{first * row_bytes} << 16;
    fill_rows_exact(pixels, x_left + offset, x_right + offset, step_left + row_step,
                    step_right + row_step, rows, color);
}

// The rows of a half that crosses a side of the clip rectangle: the edges
// step in float and every span is clamped.
[[gnu::noinline]] void fill_rows_clamped(const canvas& k, int first, int last, float x_left,
                                         float x_right, float step_left, float step_right,
                                         uint8_t color) {
    span_pattern c = make_span_pattern(color);
    int min_x = k.min_x;
    int max_x = k.max_x;
    uint8_t* row = k.pixels + first * row_bytes;
    for (int y = first; y <= last; ++y, row += row_bytes) {
        int l = truncate_edge(x_left);
        int r = truncate_edge(x_right);
        x_left += step_left;
        x_right += step_right;
        if (l < min_x) {
            l = min_x;
            if (r < min_x) {
                continue;
            }
        }
        if (r > max_x) {
            r = max_x;
            if (l > max_x) {
                continue;
            }
        }
        // The ends start half a pixel apart and rounding cannot close that
        // gap inside the frame; the test is a guard all the same, since a
        // crossed pair would make a span of nearly 4 GiB.
        if (l <= r) {
            store_span(row, l, r, c);
        }
    }
}

// A half whose first rows are cut off by the top of the clip rectangle, or
// that crosses one of its sides (`inside` false): the edges are stepped to
// the first row in float.
[[gnu::noinline]] void draw_half_cut(const canvas& k, int y_top, int first, int last, bool inside,
                                     int start_left, int start_right, float step_left,
                                     float step_right, uint8_t color) {
    float x_left = static_cast<float>(start_left);
    float x_right = static_cast<float>(start_right) + 0.5f;
    if (first > y_top) {
        double d = first - y_top;
        x_left = static_cast<float>(x_left + step_left * d);
        x_right = static_cast<float>(x_right + step_right * d);
    }
    if (!inside) {
        fill_rows_clamped(k, first, last, x_left, x_right, step_left, step_right, color);
    } else if (last > first) {
        fill_rows_fixed(k, first, last - first + 1, to_fixed(x_left), to_fixed(x_right),
                        to_fixed(step_left), to_fixed(step_right), false, false, color);
    }
}

// A half triangle: rows y_top < y_bottom, the left edge from start_left on
// the first to end_left on the last, the right edge from start_right + 0.5
// to end_right + 0.5, with start_left <= start_right and end_left <=
// end_right. The half with the flat top has its corners on the first row
// and one vertex on the last, the half with the flat bottom the other way
// round.
struct half {
    int y_top;
    int y_bottom;
    int start_left;
    int start_right;
    int end_left;
    int end_right;
};

// (x1, x2) the top corners on row y_top, x3 the bottom vertex on row
// y_bottom.
[[gnu::always_inline]] inline half flat_top(int x1, int x2, int y_top, int x3, int y_bottom) {
    return {y_top, y_bottom, std::min(x1, x2), std::max(x1, x2), x3, x3};
}

// x1 the top vertex on row y_top, (x2, x3) the bottom corners on row
// y_bottom.
[[gnu::always_inline]] inline half flat_bottom(int x1, int y_top, int x2, int x3, int y_bottom) {
    return {y_top, y_bottom, x1, x1, std::min(x2, x3), std::max(x2, x3)};
}

// (end - start) / h as 16.16 fixed point, to nearest with ties to even: the
// step of an edge from x start to x end over h rows, given h / 65536.
// Scaling a float quotient's dividend or divisor by a power of two scales
// the quotient exactly, so this is the float step converted as the fast
// loop converts it.
[[gnu::always_inline]] inline int32_t fixed_step(int start, int end, float h_scaled) {
    return to_fixed_scaled(static_cast<float>(end - start) / h_scaled);
}

[[gnu::always_inline]] inline float scaled_height(int y_top, int y_bottom) {
    return static_cast<float>(y_bottom - y_top) * (1.0f / 65536);
}

// Any half: the top clip, the clip columns, the fixed-point or the clamping
// loop.
AVX2_CLONES_OUT_OF_LINE void draw_half(const canvas& k, const half& t, uint8_t color) {
    int first = std::max(t.y_top, k.min_y);
    int last = std::min(t.y_bottom, k.max_y);
    if (last < first) {
        return;
    }
    // A float quotient of two 16-bit integers is the double quotient
    // rounded to float: it is never close enough to a halfway point between
    // floats for the double rounding to matter.
    float h = static_cast<float>(t.y_bottom - t.y_top);
    float step_left = static_cast<float>(t.end_left - t.start_left) / h;
    float step_right = static_cast<float>(t.end_right - t.start_right) / h;
    // The half's three x values against the clip columns; for those right
    // of the left column, see the inside halves below.
    int low = std::min(t.start_left, t.end_left);
    bool inside = low >= k.min_x && std::max(t.start_right, t.end_right) <= k.max_x;
    if (!inside || first > t.y_top) {
        draw_half_cut(k, t.y_top, first, last, inside, t.start_left, t.start_right, step_left,
                      step_right, color);
        return;
    }
    // Like the original, a half cut down to one row is left to the other
    // half on this path. Unclipped, the edges start on a whole and a half
    // pixel, which 16.16 holds exactly, at vertices inside the columns and
    // in order.
    if (last > first) {
        fill_rows_fixed(k, first, last - first + 1, t.start_left * 65536,
                        t.start_right * 65536 + 32768, to_fixed(step_left), to_fixed(step_right),
                        low > k.min_x, true, color);
    }
}

// The halves of a triangle whose first row lies inside the clip rectangle
// and whose x values lie right of its left column and not right of its
// right one: what draw_half does for them, without the tests. Unclipped,
// the edges start on a whole and a half pixel, which 16.16 holds exactly.
// Every row is inside, with no clamp: the exact left edge runs at least a
// pixel right of the left column and the exact right edge at most half a
// pixel beyond the right one, at least half a pixel right of the left edge,
// and on the at most 204 rows of a frame the rounded steps move the edges
// by less than a hundredth of a pixel from the exact ones. The half with the
// flat bottom widens row by row and the one with the flat top narrows, the
// step of the wider side being rounded from the larger quotient.
//
// An inside half's rows from its first, where the left edge lies on byte
// `left` of the canvas and the right edge half a pixel into the byte
// `width` bytes on, the edges stepping by step_left and step_right in 16.16
// across, the classes of the rows from `first` to `last` and none above
// `top`.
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
AVX2_CLONES_OUT_OF_LINE void widening_rows(uint8_t* left, int width, int32_t step_left,
                                           int32_t step_right, int rows, int last,
                                           uint64_t pattern) {
    fill_inside_rows<true, fixed_rows_detail::long_class>(left, width, step_left, step_right, rows,
                                                          fixed_rows_detail::class_of_width(width),
                                                          last, pattern);
}

AVX2_CLONES_OUT_OF_LINE void narrowing_rows(uint8_t* left, int width, int32_t step_left,
                                            int32_t step_right, int rows, int last,
                                            uint64_t pattern) {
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

// An inside half from row y_top to y_bottom, its left edge from x start_left
// to end_left, its right one from start_right to end_right, that the bottom
// of the clip rectangle may cut: the class of its last row is worked out
// from the steps.
template <bool widening>
[[gnu::always_inline]] inline void inside_half_cut(const canvas& k, int start_left, int start_right,
                                                   int y_top, int end_left, int end_right,
                                                   int y_bottom, uint64_t pattern) {
    using namespace fixed_rows_detail;
    int rows = std::min(y_bottom, k.max_y) - y_top;
    if (rows <= 0) {
        return;
    }
    float h = scaled_height(y_top, y_bottom);
    int32_t step_left = fixed_step(start_left, end_left, h);
    int32_t step_right = fixed_step(start_right, end_right, h);
    int width = start_right - start_left;
    int last =
        class_of(int64_t{width} * unit + unit / 2 + rows * (int64_t{step_right} - step_left));
    fill_inside_rows<widening, long_class>(k.pixels + y_top * row_bytes + start_left, width,
                                           step_left, step_right, rows + 1, class_of_width(width),
                                           last, pattern);
}

// The halves of an inside triangle whose last row lies below the clip
// rectangle, out of line; the arguments are those of the halves below.
AVX2_CLONES_OUT_OF_LINE void fill_inside_cut(const canvas& k, int x1, int y1, int left, int right,
                                             int y2, int x3, int y3, uint64_t pattern) {
    if (y1 < y2) {
        inside_half_cut<true>(k, x1, x1, y1, left, right, y2, pattern);
    }
    if (y2 < y3) {
        inside_half_cut<false>(k, left, right, y2, x3, x3, y3, pattern);
    }
}

// An inside half that the bottom of the clip rectangle does not cut, y_top
// above y_bottom. Its last row is, to within a hundredth of a pixel, its
// exact last row, whose ends are whole x values apart plus half a pixel:
// that row's class is `middle`, the class of the corners' row, which both
// halves share.
[[gnu::always_inline]] inline void draw_flat_bottom_inside(const canvas& k, int x_top, int y_top,
                                                           int x_left, int x_right, int y_bottom,
                                                           int middle, uint64_t pattern) {
    float h = scaled_height(y_top, y_bottom);
    inside_rows<true>(k.pixels + y_top * row_bytes + x_top, 0, fixed_step(x_top, x_left, h),
                      fixed_step(x_top, x_right, h), y_bottom - y_top + 1, 0, middle, pattern);
}

[[gnu::always_inline]] inline void draw_flat_top_inside(const canvas& k, int x_left, int x_right,
                                                        int y_top, int x_bottom, int y_bottom,
                                                        int middle, uint64_t pattern) {
    float h = scaled_height(y_top, y_bottom);
    inside_rows<false>(k.pixels + y_top * row_bytes + x_left, x_right - x_left,
                       fixed_step(x_left, x_bottom, h), fixed_step(x_right, x_bottom, h),
                       y_bottom - y_top + 1, middle, 0, pattern);
}

// The corner on the middle row opposite (x2, y2) of points in order of
// their rows, the first and the last on different rows: the long edge's x on
// that row, the first point for a flat top, the last for a flat bottom. That
// lies between x1 and x3, so it fits 16 bits. The whole quotient, truncated
// toward zero as the double quotient was: that lies far nearer the exact one
// than 1 / (y3 - y1), the least a quotient that is not whole lies from a
// whole number, so it never rounded onto one.
[[gnu::always_inline]] inline int middle_corner(int x1, int y1, int y2, int x3, int y3) {
    return x1 + static_cast<int>(int64_t{y2 - y1} * (x3 - x1) / (y3 - y1));
}

// A triangle that the clip rectangle may cut, points in order of their rows,
// the first and the last on different rows, x_low and x_high the least and
// the greatest x, the canvas looked up. Row y2 is drawn by both halves. They
// lie within the columns and rows of the triangle's points.
AVX2_CLONES_OUT_OF_LINE void fill_triangle_clipped(int x1, int y1, int x2, int y2, int x3, int y3,
                                                   int x_low, int x_high, uint8_t c) {
    if (!memo.drawable) {
        return;
    }
    const canvas& k = memo.k;
    if (y3 < k.min_y || y1 > k.max_y) {
        return;
    }
    // All three x left of the rectangle, or all right of it, or on one
    // column: nothing to draw.
    if (x_low == x_high || x_high < k.min_x || x_low > k.max_x) {
        return;
    }
    int corner = middle_corner(x1, y1, y2, x3, y3);
    if (y1 < y2) {
        draw_half(k, flat_bottom(x1, y1, x2, corner, y2), c);
    }
    if (y2 < y3) {
        draw_half(k, flat_top(x2, corner, y2, x3, y3), c);
    }
}

}  // namespace

AVX2_CLONES void fill_triangle(int16_t x1_in, int16_t y1_in, int16_t x2_in, int16_t y2_in,
                               int16_t x3_in, int16_t y3_in, int16_t color) {
    int x1 = x1_in;
    int y1 = y1_in;
    int x2 = x2_in;
    int y2 = y2_in;
    int x3 = x3_in;
    int y3 = y3_in;
    // Points on one row come out in either order; the halves put their
    // corners in order themselves.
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
    // Nothing to draw for points on one row.
    if (y1 == y3) {
        return;
    }
    const canvas& k = current_canvas();
    // A triangle whose first row lies inside the clip rectangle and whose x
    // values lie right of its left column and not right of its right one:
    // the empty canvas has none. Points on one column draw nothing.
    int x_low = std::min(std::min(x1, x2), x3);
    int x_high = std::max(std::max(x1, x2), x3);
    uint8_t c = static_cast<uint8_t>(color);
    if (!(x_low > k.min_x && x_high <= k.max_x && x_low != x_high && y1 >= k.min_y)) {
        fill_triangle_clipped(x1, y1, x2, y2, x3, y3, x_low, x_high, c);
        return;
    }
    // Its x values lie in the 320 columns, so the product fits 32 bits. One
    // whose last row lies below the rectangle, its first row too maybe, has
    // its halves' rows counted out of line; the common one has every row.
    int corner = x1 + (y2 - y1) * (x3 - x1) / (y3 - y1);
    int left = std::min(x2, corner);
    int right = std::max(x2, corner);
    uint64_t pattern = make_span_pattern(c).bytes8;
    if (y3 > k.max_y) {
        fill_inside_cut(k, x1, y1, left, right, y2, x3, y3, pattern);
        return;
    }
    int middle = fixed_rows_detail::class_of_width(right - left);
    if (y1 < y2) {
        draw_flat_bottom_inside(k, x1, y1, left, right, y2, middle, pattern);
    }
    if (y2 < y3) {
        draw_flat_top_inside(k, left, right, y2, x3, y3, middle, pattern);
    }
}

void fill_flat_top_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                            int16_t y3, int16_t color) {
    const canvas* k = find_canvas();
    if (y3 > y1 && k != nullptr) {
        draw_half(*k, flat_top(x1, x2, y1, x3, y3), static_cast<uint8_t>(color));
    }
}

void fill_flat_bottom_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t /*y2*/, int16_t x3,
                               int16_t y3, int16_t color) {
    const canvas* k = find_canvas();
    if (y3 > y1 && k != nullptr) {
        draw_half(*k, flat_bottom(x1, y1, x2, x3, y3), static_cast<uint8_t>(color));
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
    fill_rows_fixed(k, 0, rows, to_fixed(x_left), to_fixed(x_right), to_fixed(step_left),
                    to_fixed(step_right), false, false, static_cast<uint8_t>(color));
}
