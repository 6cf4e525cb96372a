#pragma once
// The rows of a half triangle that lies wholly inside the clip rectangle,
// drawn with no test of a row's length.
//
// Why: picking the store width from a span's length costs a few compares a
// row, as much as the rest of the row. A span of length n is covered by two
// overlapping stores of 2^c bytes, one at each end, where c, the row's
// class, is the highest bit of n (1, 2, 4, 8, 16 or 32 bytes; from 63 bytes
// on, the long class, a loop of 64-byte stores). A half's width changes by
// the same amount every row, so its rows pass through the classes in order.
// The classes of its first and last rows are worked out before the first
// row, and each class has a loop of its own that ends when the width
// crosses the class's bound: one add and one sign test a row.
//
// An edge is held as the address of its byte plus its 16-bit fraction: a
// step adds the fractions and carries into the address, which gives exactly
// the sums of the 16.16 edges, and the span's ends are ready to store to.

#include <cstddef>
#include <cstdint>

#include "engine/span_store.h"

namespace fixed_rows_detail {

constexpr int64_t unit = 65536;
constexpr int long_class = 6;

// The class of a row whose edges are `distance` apart (16.16, at least 0):
// the highest set bit of the span's length, floor(distance) + 1. Every
// class from long_class up counts as long_class. The "| 1" keeps the value
// non-zero, which the bit scan needs, without changing its highest bit.
[[gnu::always_inline]] inline int class_of(int64_t distance) {
    auto whole = static_cast<uint64_t>((distance >> 16) + 1) | 1;
    return __builtin_clzll(whole) ^ 63;
}

// The same for a row whose edges are a whole `width` and half a pixel
// apart: the span is width + 1 bytes. (Written as 31 less the leading zeros
// so that GCC keeps a single copy of the bit scan.)
[[gnu::always_inline]] inline int class_of_width(int width) {
    return 31 - __builtin_clz(static_cast<unsigned>(width + 1));
}

// The distance from which a row is in class c + 1.
constexpr int64_t class_limit(int c) {
    return ((int64_t{2} << c) - 1) * unit;
}

// The distances from which a row is in class c (floor) and from which it
// is in class c + 1 (ceiling, 0 for the long class, which has none above).
constexpr int64_t class_floor(int c) {
    return c == 0 ? 0 : class_limit(c - 1);
}

constexpr int64_t class_ceiling(int c) {
    return c == long_class ? 0 : class_limit(c);
}

// The loop's state: each edge as a byte address and a 16-bit fraction. The
// two fractions share one word so that one add steps both: the left one
// sits in the top 16 bits, where its carry is the add's own overflow flag,
// and the right one in bits 16 to 31, where it has carried when the low 32
// bits of the sum come out smaller than the step's. Its carries pile up in
// bits 32 to 47; the at most 204 rows of a frame never fill them up into
// the left fraction.
struct fixed_rows {
    uintptr_t left;
    uintptr_t right;
    uintptr_t step_left;
    uintptr_t step_right;
    uint64_t fractions;
    uint64_t step_fractions;
    int64_t step_distance;
    int64_t beyond;  // the distance less the bound of its class's loop
};

[[gnu::always_inline]] inline uint64_t fractions_of(int64_t left, int64_t right) {
    return (static_cast<uint64_t>(left) << 48) | (static_cast<uint64_t>(right & 0xffff) << 16);
}

// The state for edges `left` and `right` from `pixels` stepping by
// step_left and step_right, all in 16.16.
[[gnu::always_inline]] inline fixed_rows make_fixed_rows(uint8_t* pixels, int64_t left,
                                                         int64_t right, int64_t step_left,
                                                         int64_t step_right) {
    auto base = reinterpret_cast<uintptr_t>(pixels);
    return {base + static_cast<uintptr_t>(left >> 16),
            base + static_cast<uintptr_t>(right >> 16),
            static_cast<uintptr_t>(step_left >> 16),
            static_cast<uintptr_t>(step_right >> 16),
            fractions_of(left, right),
            fractions_of(step_left, step_right),
            0,
            0};
}

[[gnu::always_inline]] inline void advance(fixed_rows& r) {
    uint64_t fractions;
    bool carry_left = __builtin_add_overflow(r.fractions, r.step_fractions, &fractions);
    r.left += r.step_left + carry_left;
    bool carry_right = static_cast<uint32_t>(fractions) < static_cast<uint32_t>(r.step_fractions);
    r.right += r.step_right + carry_right;
    r.fractions = fractions;
}

// A row of class c, in a chain whose top class is `top`: one that stops
// below the long class keeps to 16-byte stores.
template <int c, int top>
[[gnu::always_inline]] inline void next_row(fixed_rows& r, const span_pattern& p) {
    auto* l = reinterpret_cast<uint8_t*>(r.left);
    auto* x = reinterpret_cast<uint8_t*>(r.right);
    if constexpr (c == long_class) {
        store_long_span(l, static_cast<std::size_t>(x - l), p);
    } else if constexpr (c == 5 && top < long_class) {
        store_span_ends_in_halves(l, x, p);
    } else {
        store_span_ends<1 << c>(l, x, p);
    }
    advance(r);
}

// The rows of class c while `beyond` is below 0 (widening) or not
// (narrowing).
template <int c, bool widening, int top>
[[gnu::always_inline]] inline void fill_class(fixed_rows& r, const span_pattern& p) {
    while (widening ? r.beyond < 0 : r.beyond >= 0) {
        next_row<c, top>(r, p);
        r.beyond += r.step_distance;
    }
}

// Classes c..last of a widening half, c below last unless it is last;
// `beyond` holds the distance less class_floor(c), `end` is the distance
// after the last row. Classes above `top` do not occur.
template <int c, int top>
[[gnu::always_inline]] inline void fill_widening_from(fixed_rows& r, int last, int64_t end,
                                                      const span_pattern& p) {
    if (c == top || last == c) {
        r.beyond += class_floor(c) - end;
        fill_class<c, true, top>(r, p);
        return;
    }
    if constexpr (c < top) {
        r.beyond += class_floor(c) - class_limit(c);
        fill_class<c, true, top>(r, p);
        fill_widening_from<c + 1, top>(r, last, end, p);
    }
}

// Classes c down to last of a narrowing half; `beyond` holds the distance
// less class_ceiling(c). Any class from long_class on is the long class.
template <int c, int top>
[[gnu::always_inline]] inline void fill_narrowing_from(fixed_rows& r, int last, int64_t end,
                                                       const span_pattern& p) {
    if (c == 0 || last >= c) {
        r.beyond += class_ceiling(c) - (end + 1);
        fill_class<c, false, top>(r, p);
        return;
    }
    if constexpr (c > 0) {
        r.beyond += class_ceiling(c) - class_floor(c);
        fill_class<c, false, top>(r, p);
        fill_narrowing_from<c - 1, top>(r, last, end, p);
    }
}

template <bool widening, int c, int top>
[[gnu::always_inline]] inline void fill_from(fixed_rows& r, int last, int64_t end,
                                             const span_pattern& p) {
    if constexpr (widening) {
        r.beyond -= class_floor(c);
        fill_widening_from<c, top>(r, last, end, p);
    } else {
        r.beyond -= class_ceiling(c);
        fill_narrowing_from<c, top>(r, last, end, p);
    }
}

// The rows of classes first..last, first and last different.
template <bool widening, int top>
[[gnu::always_inline]] inline void fill_classes(fixed_rows& r, int first, int last, int64_t end,
                                                const span_pattern& p) {
    switch (first) {
        case 0:
            return fill_from<widening, 0, top>(r, last, end, p);
        case 1:
            return fill_from<widening, 1, top>(r, last, end, p);
        case 2:
            return fill_from<widening, 2, top>(r, last, end, p);
        case 3:
            return fill_from<widening, 3, top>(r, last, end, p);
        case 4:
            return fill_from<widening, 4, top>(r, last, end, p);
        default:
            if constexpr (top == long_class) {
                if (first == 5) {
                    return fill_from<widening, 5, top>(r, last, end, p);
                }
                return fill_from<widening, long_class, top>(r, last, end, p);
            } else {
                static_assert(top == 5);
                return fill_from<widening, 5, top>(r, last, end, p);
            }
    }
}

// All the rows of a half, in class c: `beyond` counts them up to 0.
template <int top>
[[gnu::always_inline]] inline void fill_one_class(fixed_rows& r, int c, int rows,
                                                  const span_pattern& p) {
    r.beyond = -rows;
    r.step_distance = 1;
    switch (c) {
        case 0:
            return fill_class<0, true, top>(r, p);
        case 1:
            return fill_class<1, true, top>(r, p);
        case 2:
            return fill_class<2, true, top>(r, p);
        case 3:
            return fill_class<3, true, top>(r, p);
        case 4:
            return fill_class<4, true, top>(r, p);
        default:
            if constexpr (top == long_class) {
                if (c == 5) {
                    return fill_class<5, true, top>(r, p);
                }
                return fill_class<long_class, true, top>(r, p);
            } else {
                return fill_class<5, true, top>(r, p);
            }
    }
}

// The `rows` rows (at least one) of a half from its first row's distance
// and the distance's step, widening (the step at least 0) or narrowing (at
// most 0), with the classes of its first and its last row. With `top` 5,
// no row of the half may be long.
template <bool widening, int top = long_class>
[[gnu::always_inline]] inline void fill_half(fixed_rows& r, int64_t distance, int64_t step_distance,
                                             int rows, int first, int last, const span_pattern& p) {
    if (first == last) {
        fill_one_class<top>(r, first, rows, p);
        return;
    }
    r.step_distance = step_distance;
    r.beyond = distance;
    fill_classes<widening, top>(r, first, last, distance + rows * step_distance, p);
}

}  // namespace fixed_rows_detail
