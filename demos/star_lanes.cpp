#include "demos/star_lanes.h"

#include "engine/fast_paths.h"

#if VGA3D_SSE2

namespace star_lanes {

namespace {

constexpr __m128i each_16_bits(uint16_t value) {
    auto word = static_cast<long long>(value * 0x0001000100010001ull);
    return __m128i{word, word};
}

constexpr __m128i each_32_bits(uint32_t value) {
    auto word = static_cast<long long>(value * 0x0000000100000001ull);
    return __m128i{word, word};
}

}  // namespace

constinit const lane_constants constants = {
    each_16_bits(309),   each_16_bits(308),         each_16_bits(6554),       each_16_bits(520),
    each_16_bits(13108), each_32_bits(0xffff0000u), each_32_bits(0x80000000u)};

__m128 settle_sum4(__m128 value, __m128 quick, __m128 a, double step) {
    alignas(16) float before[4];
    alignas(16) float after[4];
    _mm_store_ps(before, a);
    _mm_store_ps(after, value);
    int quick_lanes = lane_bits(quick);
    for (int k = 0; k < 4; ++k) {
        if ((quick_lanes >> k & 1) == 0) {
            after[k] = add_rounded_once(before[k], step);
        }
    }
    return _mm_load_ps(after);
}

}  // namespace star_lanes

#endif
