#pragma once
// Inputs for the property tests that hold a fast path to its simple
// reference: mostly ordinary values of the scene's size, and often the
// edges, zeros of both signs, infinities, NaNs, the largest and the
// subnormal floats, and any bit pattern at all.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace float_samples {

inline float edge(std::mt19937& random) {
    using limits = std::numeric_limits<float>;
    const float edges[] = {0.0f,
                           -0.0f,
                           limits::infinity(),
                           -limits::infinity(),
                           limits::quiet_NaN(),
                           -limits::quiet_NaN(),
                           limits::signaling_NaN(),
                           limits::max(),
                           -limits::max(),
                           limits::min(),
                           limits::denorm_min(),
                           -limits::denorm_min(),
                           1e30f,
                           -1e30f,
                           1e-30f,
                           32767.0f,
                           32767.5f,
                           -32768.0f,
                           -32768.5f,
                           1.0f,
                           -1.0f};
    return edges[random() % std::size(edges)];
}

inline float any(std::mt19937& random) {
    switch (random() % 8) {
        case 0:
            return edge(random);
        case 1:
            return std::bit_cast<float>(static_cast<uint32_t>(random()));
        case 2:
            return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random);
        default:
            return std::uniform_real_distribution<float>(-2000.0f, 2000.0f)(random);
    }
}

// Equal bits, or both NaN: which of two NaN operands an operation passes on
// is the compiler's choice, in the reference as in the fast path.
inline bool same(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

}  // namespace float_samples
