#pragma once
// The rasterizer's span stores: bytes x1..x2 of a row in host memory take
// the colour. The caller has clipped the span into the row (x1 <= x2). Every
// span is written with a few overlapping stores of the widest size that
// fits: up to 128 bytes, nearly every span of a frame, two to four of them
// and no loop; longer ones 64 bytes at each end and 64 at a time between.
// No call is made, so the row loops that use this need no saved registers.
//
// The wide stores are vectors of the compiler's vector extension: a
// function built for a processor with 32-byte stores makes each a single
// store, one built for the plain x86-64 set two 16-byte ones. A store
// costs about the same whatever its width, so the width sets the speed of
// long spans.

#include <cstddef>
#include <cstdint>
#include <cstring>

typedef uint64_t span_bytes16 __attribute__((vector_size(16)));
typedef uint64_t span_bytes32 __attribute__((vector_size(32)));
// Stores of those at any address. Each store makes its vector from the
// eight bytes itself: the compiler shares the one vector between the
// stores, and a function built without 32-byte registers splits each store
// in two, where it would keep a vector held over a loop in memory and read
// it back half by half.
typedef uint64_t span_store16 __attribute__((vector_size(16), aligned(1), may_alias));
typedef uint64_t span_store32 __attribute__((vector_size(32), aligned(1), may_alias));

// Stores the eight bytes twice over, 16 bytes at p.
[[gnu::always_inline]] inline void store16(uint8_t* p, uint64_t bytes8) {
    *reinterpret_cast<span_store16*>(p) = span_bytes16{} + bytes8;
}

// Stores the eight bytes four times over, 32 bytes at p.
[[gnu::always_inline]] inline void store32(uint8_t* p, uint64_t bytes8) {
    *reinterpret_cast<span_store32*>(p) = span_bytes32{} + bytes8;
}

// The colour byte repeated over eight bytes; the wider stores repeat these.
struct span_pattern {
    uint64_t bytes8;  // the colour in each of its bytes
};

// The pattern of one colour.
[[gnu::always_inline]] inline span_pattern make_span_pattern(uint8_t color) {
    return {color * 0x0101010101010101ull};
}

// Bytes p[0..last] for last >= 63: 64 bytes at each end and, for spans of
// more than 128 bytes, 64 at a time between.
[[gnu::always_inline]] inline void store_long_span(uint8_t* p, std::size_t last,
                                                   const span_pattern& c) {
    uint64_t v = c.bytes8;
    uint8_t* tail = p + last - 63;
    store32(p, v);
    store32(p + 32, v);
    store32(tail, v);
    store32(tail + 32, v);
    if (last >= 128) {
        for (uint8_t* q = p + 64; q < tail; q += 64) {
            store32(q, v);
            store32(q + 32, v);
        }
    }
}

// Bytes first..last for last - first from bytes - 1 to 2 * bytes - 1: one
// store of `bytes` at each end, which between them cover the span.
template <int bytes>
[[gnu::always_inline]] inline void store_span_ends(uint8_t* first, uint8_t* last,
                                                   const span_pattern& c) {
    if constexpr (bytes == 1) {
        *first = static_cast<uint8_t>(c.bytes8);
        *last = static_cast<uint8_t>(c.bytes8);
    } else if constexpr (bytes <= 8) {
        std::memcpy(first, &c.bytes8, bytes);
        std::memcpy(last - (bytes - 1), &c.bytes8, bytes);
    } else if constexpr (bytes == 16) {
        store16(first, c.bytes8);
        store16(last - 15, c.bytes8);
    } else {
        static_assert(bytes == 32);
        store32(first, c.bytes8);
        store32(last - 31, c.bytes8);
    }
}

// The same for 32 bytes in 16-byte halves, for loops that keep no
// 32-byte register: one held over them would cost them a register for the
// stack's alignment.
[[gnu::always_inline]] inline void store_span_ends_in_halves(uint8_t* first, uint8_t* last,
                                                             const span_pattern& c) {
    store16(first, c.bytes8);
    store16(first + 16, c.bytes8);
    store16(last - 31, c.bytes8);
    store16(last - 15, c.bytes8);
}

// Bytes row[x1..x2] in the pattern's colour, for x1 <= x2, with the widest
// stores that fit.
[[gnu::always_inline]] inline void store_span(uint8_t* row, std::ptrdiff_t x1, std::ptrdiff_t x2,
                                              const span_pattern& c) {
    std::size_t last = static_cast<std::size_t>(x2 - x1);  // bytes x1..x1 + last
    if (last < 7) {
        if (last < 3) {
            uint8_t* p = row + x1;
            uint8_t byte = static_cast<uint8_t>(c.bytes8);
            p[0] = byte;
            p[last / 2] = byte;
            p[last] = byte;
        } else {
            store_span_ends<4>(row + x1, row + x2, c);
        }
    } else if (last < 15) {
        store_span_ends<8>(row + x1, row + x2, c);
    } else if (last < 31) {
        store_span_ends<16>(row + x1, row + x2, c);
    } else if (last < 63) {
        store_span_ends<32>(row + x1, row + x2, c);
    } else {
        store_long_span(row + x1, last, c);
    }
}
