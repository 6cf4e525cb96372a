/*
 * Holds the out-of-line helpers of the four-star frames: constants built once, and slower paths
 * for colours and plotting that spill the vectors to arrays and go lane by lane.
 */
#include "demos/star_groups.h"

#include "engine/fast_paths.h"

#if VGA3D_SSE2

namespace star_lanes {

window make_window(int16_t x_min, int16_t x_max, int16_t y_min, int16_t y_max) {
    auto pairs = [](int x, int y) {
        auto a = static_cast<int16_t>(x);
        auto b = static_cast<int16_t>(y);
        return _mm_setr_epi16(a, a, a, a, b, b, b, b);
    };
    // Widened by one because the comparisons in within are strict: 0 to 319 is stored as -1 and
    // 320.
    return {pairs(x_min - 1, y_min - 1), pairs(x_max + 1, y_max + 1)};
}

__m128i lanes_of(int32_t value) {
    return _mm_set1_epi32(value);
}

__m128i settle_colours(__m128i value, int quick, int lanes, const star* group,
                       int32_t (*ramp)(int16_t)) {
    alignas(16) int16_t colour[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(colour), value);
    for (int k = 0; k < 4; ++k) {
        if ((lanes >> k & 1) != 0 && (quick >> k & 1) == 0) {
            // Only the low byte is plotted.
            colour[2 * k + 1] = static_cast<int16_t>(ramp(group[k].age));
        }
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(colour));
}

void plot_by_plot_star(__m128i positions, __m128i colours, int lanes) {
    alignas(16) int16_t at[8];
    alignas(16) int16_t colour[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), positions);
    _mm_store_si128(reinterpret_cast<__m128i*>(colour), colours);
    for (int k = 0; k < 4; ++k) {
        if ((lanes >> k & 1) != 0) {
            // Star 2 has x in at[2], y in at[6] and its colour in colour[5].
            plot_star(at[k], at[k + 4], colour[2 * k + 1]);
        }
    }
}

}  // namespace star_lanes

#endif
