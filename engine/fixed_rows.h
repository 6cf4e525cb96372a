#pragma once
// The rasterizer's fixed-point row loop, for rows whose spans all lie
// inside the clip columns and in order. The edges are 16.16 byte offsets
// from `pixels`, the row's offset and the edge's x together, so one shift
// gives a span end's address and each step, which takes in the 320 bytes of
// a row, moves an edge a row down. A span end moves less than a row, so the
// left edge grows every row and meets `end`, its value after the last row,
// exactly.
//
// The span's length is not tested row by row. The 16.16 distance between
// the edges, which changes by a constant a row, tells to within one byte
// which of the store widths 1, 2, 4, 8, 16 and 32 covers the span with one
// store at each end; the rows run through those classes in order as the
// half widens or narrows, each class a loop of its own with two stores a
// row.

#include <cstddef>
#include <cstdint>

#include "engine/span_store.h"

namespace fixed_rows_detail {

// The loop's state: the two edges and the distance between them, their
// steps, and the left edge after the last row.
struct fixed_rows {
    uint8_t* pixels;
    int64_t left;
    int64_t right;
    int64_t width;
    int64_t step_left;
    int64_t step_right;
    int64_t step_width;
    int64_t end;
};

[[gnu::always_inline]] inline fixed_rows make_fixed_rows(uint8_t* pixels, int64_t left,
                                                         int64_t right, int64_t step_left,
                                                         int64_t step_right, int64_t end) {
    return {pixels, left, right, right - left, step_left, step_right, step_right - step_left, end};
}

// Rows as long as `more` holds for the distance between the edges, each
// span written by a store of `bytes` at both ends (64: by the loop for long
// spans); true once the last row is done.
template <int bytes, typename More>
[[gnu::always_inline]] inline bool fill_rows_while(fixed_rows& r, const span_pattern& c,
                                                   More more) {
    if (!more(r.width)) {
        return false;
    }
    do {
        std::ptrdiff_t l = r.left >> 16;
        std::ptrdiff_t x = r.right >> 16;
        if constexpr (bytes == 64) {
            store_long_span(r.pixels + l, static_cast<std::size_t>(x - l), c);
        } else {
            store_span_ends<bytes>(r.pixels, l, x, c);
        }
        r.left += r.step_left;
        r.right += r.step_right;
        r.width += r.step_width;
        if (r.left == r.end) {
            return true;
        }
    } while (more(r.width));
    return false;
}

// The span from byte l to byte r of a row, with r - l from n - 1 to 2n - 1,
// is covered by stores of n bytes at l and at r - n + 1. With edges L and R
// in 16.16 and their distance d = R - L, r - l is floor(d) or floor(d) + 1,
// so the class of n takes the distances from n - 1 to below 2n - 1 pixels.
constexpr int64_t unit = 65536;

[[gnu::always_inline]] inline auto below(int64_t limit) {
    return [limit](int64_t width) { return width < limit; };
}

[[gnu::always_inline]] inline auto from(int64_t limit) {
    return [limit](int64_t width) { return width >= limit; };
}

}  // namespace fixed_rows_detail

// Rows from 16.16 edges left and right, stepping by step_left and
// step_right, until left reaches end; the distance between the edges never
// shrinks.
[[gnu::always_inline]] inline void fill_rows_widening(uint8_t* pixels, int64_t left, int64_t right,
                                                      int64_t step_left, int64_t step_right,
                                                      int64_t end, uint8_t color) {
    using namespace fixed_rows_detail;
    span_pattern c = make_span_pattern(color);
    fixed_rows r = make_fixed_rows(pixels, left, right, step_left, step_right, end);
    (void)(fill_rows_while<1>(r, c, below(1 * unit)) || fill_rows_while<2>(r, c, below(3 * unit)) ||
           fill_rows_while<4>(r, c, below(7 * unit)) ||
           fill_rows_while<8>(r, c, below(15 * unit)) ||
           fill_rows_while<16>(r, c, below(31 * unit)) ||
           fill_rows_while<32>(r, c, below(63 * unit)) ||
           fill_rows_while<64>(r, c, [](int64_t) { return true; }));
}

// The same for a distance between the edges that never grows. It never
// falls below 0, since the rows' ends are in order.
[[gnu::always_inline]] inline void fill_rows_narrowing(uint8_t* pixels, int64_t left, int64_t right,
                                                       int64_t step_left, int64_t step_right,
                                                       int64_t end, uint8_t color) {
    using namespace fixed_rows_detail;
    span_pattern c = make_span_pattern(color);
    fixed_rows r = make_fixed_rows(pixels, left, right, step_left, step_right, end);
    (void)(fill_rows_while<64>(r, c, from(63 * unit)) ||
           fill_rows_while<32>(r, c, from(31 * unit)) ||
           fill_rows_while<16>(r, c, from(15 * unit)) || fill_rows_while<8>(r, c, from(7 * unit)) ||
           fill_rows_while<4>(r, c, from(3 * unit)) || fill_rows_while<2>(r, c, from(1 * unit)) ||
           fill_rows_while<1>(r, c, [](int64_t) { return true; }));
}
