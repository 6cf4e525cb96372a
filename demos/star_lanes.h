#pragma once
// The star frames four stars at a time, one star to a lane of an SSE2
// vector. Every lane gets the bits the star-by-star reference gives its star
// (move_stars_reference, move_orbit_stars_reference): a sum the quick form
// cannot vouch for is redone by the scalar add_rounded_once, and spawning,
// colours and plotting are the scalar helpers of star_motion.h.

#include "engine/fast_paths.h"

#if VGA3D_SSE2

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "demos/star_field.h"
#include "demos/star_motion.h"

namespace star_lanes {

// A star is 16 bytes, x, y and z, then active and age: one 32-bit lane
// holds the last two, active in its low half.
static_assert(sizeof(star) == 16 && offsetof(star, y) == 4 && offsetof(star, z) == 8 &&
              offsetof(star, active) == 12 && offsetof(star, age) == 14);

// Four consecutive stars, a field to a vector, star k in lane k.
struct four_stars {
    __m128 x;
    __m128 y;
    __m128 z;
    __m128i active_age;
};

// Bit k of `rows` is set when star k of the group is one of the table's;
// only those are read and written. The others read as a star that lives
// well inside the picture, so that their sums stay quick.
inline four_stars load_stars(const star* group, int rows) {
    auto row = [group, rows](int k) {
        return (rows >> k & 1) != 0
                   ? _mm_loadu_ps(&group[k].x)
                   : _mm_castsi128_ps(_mm_setr_epi32(0x3f000000, 0x3f000000, 0x41200000, 1));
    };
    __m128 r0 = row(0);
    __m128 r1 = row(1);
    __m128 r2 = row(2);
    __m128 r3 = row(3);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return {r0, r1, r2, _mm_castps_si128(r3)};
}

inline void store_stars(star* group, const four_stars& s, int rows) {
    __m128 r0 = s.x;
    __m128 r1 = s.y;
    __m128 r2 = s.z;
    __m128 r3 = _mm_castsi128_ps(s.active_age);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    auto store_row = [group, rows](int k, __m128 r) {
        if ((rows >> k & 1) != 0) {
            _mm_storeu_ps(&group[k].x, r);
        }
    };
    store_row(0, r0);
    store_row(1, r1);
    store_row(2, r2);
    store_row(3, r3);
}

inline int lane_bits(__m128 mask) {
    return _mm_movemask_ps(mask);
}

// The lanes of `bits` from a, the others from b.
inline __m128 keep_lanes(int bits, __m128 a, __m128 b) {
    __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
    __m128 m = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(bits), lane), lane));
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}

// The sums a + step rounded once to float, four at a time. The double sum
// rounded to float is that, as add_rounded_once says, unless it lies on a
// halfway point between floats (the 29 bits beyond a float's are 1 and 28
// zeros) or outside the normal floats; such lanes are redone one by one.
__m128 settle_sum4(__m128 sum, int quick, __m128 a, double step);

inline __m128 add_rounded_once4(__m128 a, double step) {
    __m128d steps = _mm_set1_pd(step);
    __m128d low = _mm_add_pd(_mm_cvtps_pd(a), steps);
    __m128d high = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a)), steps);
    __m128 sum = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    // The low 32 bits of each double sum, shifted up by 3: the halfway
    // pattern becomes the sign bit alone.
    __m128i beyond = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castpd_ps(low), _mm_castpd_ps(high), _MM_SHUFFLE(2, 0, 2, 0)));
    __m128i sign = _mm_set1_epi32(INT32_MIN);
    __m128i halfway = _mm_cmpeq_epi32(_mm_slli_epi32(beyond, 3), sign);
    // Strictly between 2^-125 and 2^127 in size the neighbouring doubles are
    // normal floats, and rounding is monotonic; NaN is in no range.
    __m128 size = _mm_andnot_ps(_mm_castsi128_ps(sign), sum);
    __m128 normal = _mm_and_ps(_mm_cmplt_ps(_mm_set1_ps(0x1p-125f), size),
                               _mm_cmplt_ps(size, _mm_set1_ps(0x1p127f)));
    int quick = lane_bits(_mm_andnot_ps(_mm_castsi128_ps(halfway), normal));
    if (quick != 0xf) [[unlikely]] {
        sum = settle_sum4(sum, quick, a, step);
    }
    return sum;
}

// project_star(x, z, 160) in lanes 0 to 3 and project_star(y, z, 100) in
// lanes 4 to 7, as int16. A position project_star holds at 32767 from its
// centre may be held at the int16 limit instead, and NaN comes out as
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

// All ones in the lanes of stars whose position lies within the rectangle,
// edges included.
inline __m128i within(__m128i positions, int16_t x_min, int16_t x_max, int16_t y_min,
                      int16_t y_max) {
    auto pairs = [](int x, int y) {
        auto a = static_cast<int16_t>(x);
        auto b = static_cast<int16_t>(y);
        return _mm_setr_epi16(a, a, a, a, b, b, b, b);
    };
    __m128i inside = _mm_and_si128(_mm_cmpgt_epi16(positions, pairs(x_min - 1, y_min - 1)),
                                   _mm_cmplt_epi16(positions, pairs(x_max + 1, y_max + 1)));
    inside = _mm_and_si128(inside, _mm_unpackhi_epi64(inside, inside));
    return _mm_unpacklo_epi16(inside, inside);
}

// Every star a frame older, and inactive where it dies: outside `inside`
// or where `dies`. The age is the high half of the lane; adding 1 to that
// half alone wraps it as int16 does.
inline __m128i next_active_age(__m128i active_age, __m128i inside, __m128 dies) {
    __m128i age_half = _mm_set1_epi32(static_cast<int32_t>(0xffff0000u));
    __m128i lives = _mm_andnot_si128(_mm_castps_si128(dies), inside);
    __m128i aged = _mm_sub_epi16(active_age, age_half);  // age - -1
    return _mm_and_si128(aged, _mm_or_si128(lives, age_half));
}

// Spawns the group's dead stars (active 0) by place(star&), in order, and
// reads them back into s; bit k is set for star k spawned. Nothing else in
// a frame draws random numbers, so spawning before moving draws in the
// reference's order.
template <class place_new_star>
inline int spawn_dead(star* group, four_stars& s, int rows, place_new_star place) {
    // Active is the low half of lane k: bytes 4k and 4k + 1.
    int zero = _mm_movemask_epi8(_mm_cmpeq_epi16(s.active_age, _mm_setzero_si128())) & 0x1111;
    if (zero == 0) [[likely]] {
        return 0;
    }
    int dead = 0;
    for (int k = 0; k < 4; ++k) {
        if ((zero >> 4 * k & 1) != 0 && (rows >> k & 1) != 0) {
            place(group[k]);
            dead |= 1 << k;
        }
    }
    s = load_stars(group, rows);
    return dead;
}

// Where a frame's stars go, looked up once a frame (moving stars changes
// neither the double buffer nor its height): the picture lines in host
// memory and how many there are, or null pixels when they are not in
// ordinary memory (mode 13h's screen itself), where plot_star pokes them.
struct plot_target {
    uint8_t* pixels;
    int16_t lines;
};

inline plot_target frame_plot_target() {
    int lines = double_buffer_height < 200 ? double_buffer_height : 200;
    if (far_is_null(double_buffer) || lines <= 0) {
        return {nullptr, 0};
    }
    return {star_motion_detail::plot_pixels(), static_cast<int16_t>(lines)};
}

// Plots the group's stars as the reference does, each in the colour
// ramp(age) of its new age, in lane order.
inline void plot_stars(const plot_target& target, __m128i positions, __m128i active_age, int rows,
                       int32_t (*ramp)(int16_t)) {
    if (target.lines == 0) {
        return;
    }
    int shown = lane_bits(_mm_castsi128_ps(within(positions, 0, 319, 0, target.lines - 1))) & rows;
    // y * 320 + x, below 64000 in the picture.
    __m128i scaled = _mm_mullo_epi16(positions, _mm_setr_epi16(1, 1, 1, 1, 320, 320, 320, 320));
    __m128i offsets = _mm_add_epi16(scaled, _mm_unpackhi_epi64(scaled, scaled));
    alignas(16) uint16_t at[8];
    alignas(16) int16_t life[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), offsets);
    _mm_store_si128(reinterpret_cast<__m128i*>(life), active_age);
    for (int k = 0; k < 4; ++k) {
        if ((shown >> k & 1) == 0) {
            continue;
        }
        auto colour = static_cast<uint8_t>(ramp(life[2 * k + 1]) & 0xff);
        if (target.pixels != nullptr) [[likely]] {
            target.pixels[at[k]] = colour;
        } else {
            plot_star(at[k] % 320, at[k] / 320, colour);
        }
    }
}

// Runs move(group, rows) over the table four stars at a time, in order; bit
// k of rows is set when star k of the group is one of the table's. The
// whole groups pass rows as a constant, so their tests of it fold away.
template <class move_four>
[[gnu::always_inline]] inline void for_each_four_stars(move_four move) {
    constexpr int whole = star_count / 4 * 4;
    for (int first = 0; first < whole; first += 4) {
        move(&stars[first], 0xf);
    }
    if constexpr (star_count > whole) {
        move(&stars[whole], (1 << (star_count - whole)) - 1);
    }
}

}  // namespace star_lanes

#endif
