/*
 * Replaces, by a scalar sum from the original operand, the lanes whose bit in quick is clear;
 * quick 0b1011 redoes lane 2 alone.
 */
#include "demos/star_lanes.h"

#if VGA3D_SSE2

namespace star_lanes {

__m128 settle_sum4(__m128 sum, int quick, __m128 a, double step) {
    alignas(16) float before[4];
    alignas(16) float after[4];
    _mm_store_ps(before, a);
    _mm_store_ps(after, sum);
    for (int k = 0; k < 4; ++k) {
        if ((quick >> k & 1) == 0) {
            after[k] = add_rounded_once(before[k], step);
        }
    }
    return _mm_load_ps(after);
}

}  // namespace star_lanes

#endif
