#pragma once
// The star arithmetic of star_motion.h for four stars at a time, one star to
// a lane of an SSE2 vector. Each operation gives every lane the bits the
// scalar operation gives that star; a lane the quick form cannot vouch for
// is redone by the scalar operation, which stays the definition.

#include "engine/fast_paths.h"

#if VGA3D_SSE2

#include <emmintrin.h>

#include <cstdint>

#include "demos/star_motion.h"

namespace star_lanes {

// The integer constants of the lane operations, kept in memory where a
// group's instructions read them: the compiler rebuilds a constant vector
// whose value it sees from an immediate in every group, in three
// instructions in AVX2 code.
struct lane_constants {
    __m128i fading_base;  // 309 in each 16-bit lane
    __m128i fading_last;  // 308
    __m128i tenth;        // 6554, n / 10 as (n * 6554) >> 16
    __m128i rising_base;  // 520
    __m128i fifth;        // 13108, m / 5 as (m * 13108) >> 16
    __m128i age_half;     // the high 16 bits of each 32-bit lane
    __m128i sign_bit;     // the top bit of each 32-bit lane
};
extern const lane_constants constants;

inline int lane_bits(__m128 mask) {
    return _mm_movemask_ps(mask);
}

inline int lane_bits(__m128i mask) {
    return _mm_movemask_ps(_mm_castsi128_ps(mask));
}

// The lanes strictly between 2^-125 and 2^127 in size. For a rounded sum
// there the double sum lies in [2^-125, 2^127), where add_rounded_once
// takes its quick path: rounding to float is monotonic and both ends are
// floats, so a sum outside would round to a float outside or on an end.
// NaN is in no range.
inline __m128 normal_sized(__m128 f) {
    __m128 size = _mm_andnot_ps(_mm_castsi128_ps(constants.sign_bit), f);
    return _mm_and_ps(_mm_cmplt_ps(_mm_set1_ps(0x1p-125f), size),
                      _mm_cmplt_ps(size, _mm_set1_ps(0x1p127f)));
}

// The float sums of a + step in four lanes, and all ones in the lanes
// where that is add_rounded_once(a, step).
struct sum4 {
    __m128 value;
    __m128 quick;
};

// The double sums rounded to float, with the tests add_rounded_once makes
// before it takes its quick path.
inline sum4 quick_sum4(__m128 a, double step) {
    __m128d steps = _mm_set1_pd(step);
    __m128d low = _mm_add_pd(_mm_cvtps_pd(a), steps);
    __m128d high = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a)), steps);
    __m128 value = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    // The low 32 bits of the four double sums hold the 29 bits beyond a
    // float's: the halfway pattern there, 1 and 28 zeros, sends a sum to the
    // odd rounding. Shifted up by 3 they are the sign bit alone.
    __m128i beyond = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castpd_ps(low), _mm_castpd_ps(high), _MM_SHUFFLE(2, 0, 2, 0)));
    __m128i halfway = _mm_cmpeq_epi32(_mm_slli_epi32(beyond, 3), constants.sign_bit);
    return {value, _mm_andnot_ps(_mm_castsi128_ps(halfway), normal_sized(value))};
}

// A frame's sideways step, which is often 0: the flight level, the orbit
// camera at x 0.
struct drift_step {
    double value;
    bool still;
};

inline drift_step make_drift_step(double value) {
    return {value, value == 0.0};
}

// quick_sum4 for a drift. a + 0, of either sign, is a itself but for a
// zero; a float's bits beyond its 24 are 0 in a double, never the halfway
// pattern, so in the normal range the quick path returns a unchanged.
inline sum4 quick_drift4(__m128 a, const drift_step& step) {
    if (step.still) {
        return {a, normal_sized(a)};
    }
    return quick_sum4(a, step.value);
}

inline bool all_quick(__m128 quick) {
    return lane_bits(quick) == 0xf;
}

// The sum with its lanes that are not quick redone by add_rounded_once.
__m128 settle_sum4(__m128 value, __m128 quick, __m128 a, double step);

// Makes every lane of the sum add_rounded_once(a, step).
inline void settle(sum4& sum, __m128 a, double step) {
    if (!all_quick(sum.quick)) [[unlikely]] {
        sum.value = settle_sum4(sum.value, sum.quick, a, step);
    }
}

// add_rounded_once(a, step) in every lane, the step taken as a drift.
inline __m128 add_rounded_once4(__m128 a, double step) {
    sum4 sum = quick_drift4(a, make_drift_step(step));
    settle(sum, a, step);
    return sum.value;
}

// project_star(x, z, 160) in lanes 0 to 3 and project_star(y, z, 100) in
// lanes 4 to 7, as int16. A position that project_star holds at 32767 from
// its centre may be held at the int16 limit instead, and NaN comes out as
// -32768 + 160 or + 100: the frame only asks whether a position lies in a
// window far inside either limit, which such a position never does.
inline __m128i project4(__m128 x, __m128 y, __m128 z) {
    const __m128d five = _mm_set1_pd(5.0);
    __m128d z_low = _mm_cvtps_pd(z);
    __m128d z_high = _mm_cvtps_pd(_mm_movehl_ps(z, z));
    // 5 * c / z as project_star has it; cvttpd2dq truncates, and gives
    // INT32_MIN for NaN and for quotients beyond int32.
    auto truncated = [&](__m128 c) {
        __m128i low = _mm_cvttpd_epi32(_mm_div_pd(_mm_mul_pd(five, _mm_cvtps_pd(c)), z_low));
        __m128i high = _mm_cvttpd_epi32(
            _mm_div_pd(_mm_mul_pd(five, _mm_cvtps_pd(_mm_movehl_ps(c, c))), z_high));
        return _mm_unpacklo_epi64(low, high);
    };
    __m128i held = _mm_packs_epi32(truncated(x), truncated(y));
    return _mm_adds_epi16(held, _mm_setr_epi16(160, 160, 160, 160, 100, 100, 100, 100));
}

// The colours of four ages, each in the high 16 bits of a lane as the ages
// are in a star's active and age lane; bit k of `quick` is set where lane k
// holds the colour of its age.
struct colours {
    __m128i value;
    int quick;
};

// fading_star_color of each age: (309 - age) / 10 for ages 1 to 309, and
// n / 10 is (n * 6554) >> 16 for every n from 0 to 16383.
inline colours fading_colours(__m128i active_age) {
    __m128i n = _mm_sub_epi16(constants.fading_base, active_age);
    // n from 0 to 308 is just ages 1 to 309; a lane's top bit is that of
    // its age half.
    __m128i beyond = _mm_subs_epu16(n, constants.fading_last);
    __m128i quick = _mm_cmpeq_epi16(beyond, _mm_setzero_si128());
    return {_mm_mulhi_epu16(n, constants.tenth), lane_bits(quick)};
}

// rising_star_color of each age: (age + 520) / 20 for ages from 0, which is
// ((age + 520) >> 2) / 5; that numerator is at most 8321, and m / 5 is
// (m * 13108) >> 16 for every m from 0 to 16383.
inline colours rising_colours(__m128i active_age) {
    __m128i m = _mm_srli_epi16(_mm_add_epi16(active_age, constants.rising_base), 2);
    // A lane's top bit is its age's sign.
    return {_mm_mulhi_epu16(m, constants.fifth), ~lane_bits(active_age) & 0xf};
}

}  // namespace star_lanes

#endif
