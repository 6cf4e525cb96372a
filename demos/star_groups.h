#pragma once
// The star table moved four stars at a time: a group's stars loaded into
// the lanes of star_lanes.h and stored back, spawned, tested against
// windows of the screen, aged and plotted. Both star fields' frames are
// built from these.

#include "engine/fast_paths.h"

#if VGA3D_SSE2

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "demos/star_field.h"
#include "demos/star_lanes.h"
#include "demos/star_motion.h"
#include "engine/fast_paths.h"
#include "graphics/frame.h"

// A group's work is inlined into the frame at each of its calls, so that
// the frame's constants stay in registers.
#if defined(__GNUC__)
#define STAR_GROUP_INLINE __attribute__((always_inline))
#else
#define STAR_GROUP_INLINE
#endif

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

// The star a group short of four has in its other lanes: alive, so never
// spawned, and well inside the picture, so its arithmetic stays quick; it
// is neither plotted nor stored.
inline __m128 filler_row() {
    return _mm_castsi128_ps(_mm_setr_epi32(std::bit_cast<int32_t>(0.5f),
                                           std::bit_cast<int32_t>(0.5f),
                                           std::bit_cast<int32_t>(10.0f), 1));
}

// Loading and storing move only bits, so every float (NaN payloads too)
// comes back as it was. Bit k of `rows` is set when group[k] is a star of
// the table; only those rows are read and written.
inline four_stars load_stars(const star* group, int rows) {
    auto row = [group, rows](int k) {
        if ((rows >> k & 1) == 0) {
            return filler_row();
        }
        return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(group + k)));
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
            _mm_storeu_si128(reinterpret_cast<__m128i*>(group + k), _mm_castps_si128(r));
        }
    };
    store_row(0, r0);
    store_row(1, r1);
    store_row(2, r2);
    store_row(3, r3);
}

// store_stars for stars whose x and y are still those in the table: z and
// the active and age lane are side by side, 8 bytes a star.
inline void store_depth_and_life(star* group, __m128 z, __m128i active_age, int rows) {
    __m128 life = _mm_castsi128_ps(active_age);
    __m128 first = _mm_unpacklo_ps(z, life);
    __m128 second = _mm_unpackhi_ps(z, life);
    if ((rows & 1) != 0) {
        _mm_storel_pi(reinterpret_cast<__m64*>(&group[0].z), first);
    }
    if ((rows & 2) != 0) {
        _mm_storeh_pi(reinterpret_cast<__m64*>(&group[1].z), first);
    }
    if ((rows & 4) != 0) {
        _mm_storel_pi(reinterpret_cast<__m64*>(&group[2].z), second);
    }
    if ((rows & 8) != 0) {
        _mm_storeh_pi(reinterpret_cast<__m64*>(&group[3].z), second);
    }
}

inline void store_moved(star* group, const four_stars& s, bool moved_sideways, int rows) {
    if (moved_sideways) {
        store_stars(group, s, rows);
    } else {
        store_depth_and_life(group, s.z, s.active_age, rows);
    }
}

// The lanes of `bits` from a, the others from b.
inline __m128 keep_lanes(int bits, __m128 a, __m128 b) {
    __m128i lane = _mm_setr_epi32(1, 2, 4, 8);
    __m128 m = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(bits), lane), lane));
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}

// Star k of the group, as place left it, into lane k of s. Each field is
// read back as it was stored, so the loads take the values straight from
// the stores; a row loaded whole would wait for them to reach the cache.
inline void take_star(four_stars& s, int k, const star& fresh) {
    const int bit = 1 << k;
    s.x = keep_lanes(bit, _mm_set1_ps(fresh.x), s.x);
    s.y = keep_lanes(bit, _mm_set1_ps(fresh.y), s.y);
    s.z = keep_lanes(bit, _mm_set1_ps(fresh.z), s.z);
    auto life = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(fresh.active)) |
                                     static_cast<uint32_t>(static_cast<uint16_t>(fresh.age)) << 16);
    s.active_age = _mm_castps_si128(
        keep_lanes(bit, _mm_castsi128_ps(_mm_set1_epi32(life)), _mm_castsi128_ps(s.active_age)));
}

// Spawns the group's dead stars (active 0) by place(star&), in order, and
// takes them into s; bit k is set for star k spawned. Nothing else in a
// frame draws random numbers, so spawning a group's stars before moving
// them draws in the same order as star by star.
template <class place_new_star>
inline int spawn_unborn(star* group, four_stars& s, place_new_star place) {
    // Active is the low half of lane k: bytes 4k and 4k + 1.
    int zero_halves = _mm_movemask_epi8(_mm_cmpeq_epi16(s.active_age, _mm_setzero_si128()));
    if ((zero_halves & 0x1111) == 0) [[likely]] {
        return 0;
    }
    int unborn = 0;
    for (int k = 0; k < 4; ++k) {
        if ((zero_halves >> 4 * k & 1) != 0) {
            place(group[k]);
            take_star(s, k, group[k]);
            unborn |= 1 << k;
        }
    }
    return unborn;
}

// A rectangle of screen positions, edges included, for tests on the
// positions of project4.
struct window {
    __m128i above;  // x_min - 1 and y_min - 1
    __m128i below;  // x_max + 1 and y_max + 1
};

// Made out of line, so that a frame keeps the window in a register or reads
// it from memory rather than rebuilding it in every group.
window make_window(int16_t x_min, int16_t x_max, int16_t y_min, int16_t y_max);

// `value` in every 32-bit lane, made out of line for the same reason.
__m128i lanes_of(int32_t value);

// All ones in the lanes of stars whose position lies within the window.
inline __m128i within(__m128i positions, const window& w) {
    __m128i inside =
        _mm_and_si128(_mm_cmpgt_epi16(positions, w.above), _mm_cmplt_epi16(positions, w.below));
    inside = _mm_and_si128(inside, _mm_unpackhi_epi64(inside, inside));
    return _mm_unpacklo_epi16(inside, inside);
}

// Every star a frame older, and inactive where it dies: outside `inside`
// or where `dies`. The age is the high half of the lane, and adding 1 to
// that half alone wraps it as int16 does.
inline __m128i next_active_age(__m128i active_age, __m128i inside, __m128 dies) {
    __m128i lives = _mm_andnot_si128(_mm_castps_si128(dies), inside);
    __m128i aged = _mm_sub_epi16(active_age, constants.age_half);  // age - -1
    return _mm_and_si128(aged, _mm_or_si128(lives, constants.age_half));
}

// Where a frame's stars go: the picture lines of double_buffer in host
// memory and the window of the lines that exist; without them (the buffer
// is not in ordinary memory), plot_star for each star in the picture.
struct plot_target {
    uint8_t* pixels;
    window picture;
};

// Looked up once a frame: moving stars changes neither the double buffer
// nor its height, and with the pixels in host memory nothing that could (a
// service point) runs during the frame.
inline plot_target frame_plot_target() {
    int lines = std::min<int>(double_buffer_height, 200);
    if (far_is_null(double_buffer) || lines <= 0) {
        return {nullptr, make_window(0, -1, 0, -1)};
    }
    uint8_t* pixels = star_motion_detail::plot_pixels();
    if (pixels == nullptr) {
        return {nullptr, make_window(0, 319, 0, 199)};
    }
    return {pixels, make_window(0, 319, 0, static_cast<int16_t>(lines - 1))};
}

// The colours with the lanes of `lanes` that are not quick taken from the
// ramp, for the ages of the group's stars.
__m128i settle_colours(__m128i value, int quick, int lanes, const star* group,
                       int32_t (*ramp)(int16_t));

// plot_star for each star of `lanes`.
void plot_by_plot_star(__m128i positions, __m128i colours, int lanes);

// Plots the stars of `lanes` in lane order as plot_star does, each in the
// colour of its age on the ramp; `ramp` gives the colours of stars the
// quick form leaves out.
inline void plot_stars(const plot_target& target, __m128i positions, const colours& c, int lanes,
                       const star* group, int32_t (*ramp)(int16_t)) {
    int shown = lane_bits(within(positions, target.picture)) & lanes;
    __m128i colour = c.value;
    if ((shown & ~c.quick) != 0) [[unlikely]] {
        colour = settle_colours(c.value, c.quick, shown, group, ramp);
    }
    uint8_t* pixels = target.pixels;
    if (pixels == nullptr) [[unlikely]] {
        plot_by_plot_star(positions, colour, shown);
        return;
    }
    // y * 320 + x, below 64000 in the picture.
    __m128i scaled = _mm_mullo_epi16(positions, _mm_setr_epi16(1, 1, 1, 1, 320, 320, 320, 320));
    __m128i offsets = _mm_add_epi16(scaled, _mm_unpackhi_epi64(scaled, scaled));
    auto plot_lane = [&](int k, int offset, int value) {
        if ((shown >> k & 1) != 0) {
            pixels[offset] = static_cast<uint8_t>(value);
        }
    };
    plot_lane(0, _mm_extract_epi16(offsets, 0), _mm_extract_epi16(colour, 1));
    plot_lane(1, _mm_extract_epi16(offsets, 1), _mm_extract_epi16(colour, 3));
    plot_lane(2, _mm_extract_epi16(offsets, 2), _mm_extract_epi16(colour, 5));
    plot_lane(3, _mm_extract_epi16(offsets, 3), _mm_extract_epi16(colour, 7));
}

// Runs move(group, lanes) over the star table four stars at a time, in
// order; bit k of lanes is set when star k of the group is one of the
// table's. A last group short of four is moved in place, its other lanes
// filled by filler_row; nothing is copied, so the table's rows are read
// and written as whole rows as the other groups' are.
template <class move_four>
STAR_GROUP_INLINE inline void for_each_four_stars(move_four move) {
    constexpr int whole = star_count / 4 * 4;
    for (int first = 0; first < whole; first += 4) {
        move(&stars[first], 0xf);
    }
    constexpr int rest = star_count - whole;
    if constexpr (rest > 0) {
        move(&stars[whole], (1 << rest) - 1);
    }
}

}  // namespace star_lanes

#endif
