#pragma once
// Screen coordinates for the rasterizer's tests: mostly near a range (the
// clip rectangle's columns or lines) or on its bounds, often anywhere in 16
// bits, sometimes the extremes themselves.

#include <cstdint>
#include <random>
#include <utility>

namespace screen_samples {

inline int pick(std::mt19937& random, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

inline int16_t coordinate(std::mt19937& random, int lo, int hi) {
    if (lo > hi) {
        std::swap(lo, hi);
    }
    switch (pick(random, 0, 5)) {
        case 0:
            return static_cast<int16_t>(pick(random, -32768, 32767));
        case 1:
            return pick(random, 0, 1) ? int16_t{-32768} : int16_t{32767};
        case 2:
            return static_cast<int16_t>(pick(random, -400, 700));
        case 3:
            return static_cast<int16_t>(pick(random, 0, 1) ? lo : hi);
        default:
            return static_cast<int16_t>(pick(random, lo - 3, hi + 3));
    }
}

// A clip rectangle's bound: in lo..hi, or now and then anywhere in 16 bits.
inline int16_t bound(std::mt19937& random, int lo, int hi) {
    return static_cast<int16_t>(pick(random, 0, 9) == 0 ? pick(random, -32768, 32767)
                                                        : pick(random, lo, hi));
}

}  // namespace screen_samples
