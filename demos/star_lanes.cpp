#include "demos/star_lanes.h"

#if defined(__SSE2__)

namespace star_lanes {

const lane_constants constants = {_mm_set1_epi16(309),   _mm_set1_epi16(308),
                                  _mm_set1_epi16(6554),  _mm_set1_epi16(520),
                                  _mm_set1_epi16(13108), _mm_set1_epi32(~0xffff)};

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
