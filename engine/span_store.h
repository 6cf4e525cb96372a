#pragma once
// The rasterizer's span stores: bytes x1..x2 of a row in host memory take
// the colour. The caller has clipped the span into the row (x1 <= x2). Every
// span is written with a few overlapping stores of the widest size that
// fits: up to 128 bytes, nearly every span of a frame, two to four of them
// and no loop; longer ones 64 bytes at a time, the last 64 overlapping. No
// call is made, so the row loops that use this need no saved registers.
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

// The colour byte repeated for every store size.
struct span_pattern {
    uint64_t bytes8;
    span_bytes16 bytes16;
    span_bytes32 bytes32;
};

[[gnu::always_inline]] inline span_pattern make_span_pattern(uint8_t color) {
    uint64_t eight = color * 0x0101010101010101ull;
    return {eight, span_bytes16{} + eight, span_bytes32{} + eight};
}

// Bytes p[0..last] for last >= 63: 64 bytes at a time, the last 64
// overlapping.
[[gnu::always_inline]] inline void store_long_span(uint8_t* p, std::size_t last,
                                                   const span_pattern& c) {
    uint8_t* tail = p + last - 63;
    do {
        std::memcpy(p, &c.bytes32, 32);
        std::memcpy(p + 32, &c.bytes32, 32);
        p += 64;
    } while (p < tail);
    std::memcpy(tail, &c.bytes32, 32);
    std::memcpy(tail + 32, &c.bytes32, 32);
}

// Bytes x1..x2 of the row for x2 - x1 from bytes - 1 to 2 * bytes - 1: one
// store of `bytes` at each end, which between them cover the span.
template <int bytes>
[[gnu::always_inline]] inline void store_span_ends(uint8_t* row, std::ptrdiff_t x1,
                                                   std::ptrdiff_t x2, const span_pattern& c) {
    if constexpr (bytes == 1) {
        row[x1] = static_cast<uint8_t>(c.bytes8);
        row[x2] = static_cast<uint8_t>(c.bytes8);
    } else if constexpr (bytes <= 8) {
        std::memcpy(row + x1, &c.bytes8, bytes);
        std::memcpy(row + x2 - (bytes - 1), &c.bytes8, bytes);
    } else if constexpr (bytes == 16) {
        std::memcpy(row + x1, &c.bytes16, 16);
        std::memcpy(row + x2 - 15, &c.bytes16, 16);
    } else {
        static_assert(bytes == 32);
        std::memcpy(row + x1, &c.bytes32, 32);
        std::memcpy(row + x2 - 31, &c.bytes32, 32);
    }
}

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
            store_span_ends<4>(row, x1, x2, c);
        }
    } else if (last < 15) {
        store_span_ends<8>(row, x1, x2, c);
    } else if (last < 31) {
        store_span_ends<16>(row, x1, x2, c);
    } else if (last < 63) {
        store_span_ends<32>(row, x1, x2, c);
    } else {
        store_long_span(row + x1, last, c);
    }
}
