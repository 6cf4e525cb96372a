#pragma once
// The rasterizer's span store: bytes x1..x2 of a row in host memory take the
// colour. The caller has clipped the span into the row (x1 <= x2). Short
// spans, the common case in a frame, are written with two overlapping
// stores of the widest size that fits and no call; longer ones with memset.

#include <cstdint>
#include <cstring>

inline void store_span(uint8_t* row, int x1, int x2, uint8_t color) {
    uint8_t* p = row + x1;
    uint32_t n = static_cast<uint32_t>(x2 - x1 + 1);
    if (n >= 8) {
        if (n > 32) {
            std::memset(p, color, n);
            return;
        }
        uint64_t v = color * 0x0101010101010101ull;
        std::memcpy(p, &v, 8);
        std::memcpy(p + n - 8, &v, 8);
        if (n > 16) {
            std::memcpy(p + 8, &v, 8);
            std::memcpy(p + n - 16, &v, 8);
        }
        return;
    }
    if (n >= 4) {
        uint32_t v = color * 0x01010101u;
        std::memcpy(p, &v, 4);
        std::memcpy(p + n - 4, &v, 4);
        return;
    }
    p[0] = color;
    p[n / 2] = color;
    p[n - 1] = color;
}
