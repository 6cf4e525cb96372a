#pragma once
// The arithmetic both star-field variants share. The stars' numbers are
// those of exact arithmetic, rounded only where a result is stored: the
// depth and drift sums are rounded once to float, the colours and screen
// positions are truncated from the exact values. Extended precision gives
// the same results for these operands; plain double arithmetic does not
// (trunc(31.0 - 10 * 0.1) would be 30, not 29), and long double is not the
// x87 format everywhere, so nothing here relies on either.

#include <bit>
#include <cstdint>

#include "graphics/frame.h"
#include "platform/memory.h"

// The float nearest the exact sum a + b, for any a and b: the sum rounded to
// odd in double, which keeps 29 bits beyond a float's 24, then to float.
float add_rounded_to_odd(double a, double b);

// The float nearest the exact sum a + b. The double sum rounds to the same
// float as the exact sum unless it lands on a halfway point between two
// floats, where the exact sum may lie to either side: the 29 bits beyond a
// float's are then 1 and 28 zeros. Sums on such a point, and those outside
// the range of normal floats, take the odd rounding.
inline float add_rounded_once(double a, double b) {
    double sum = a + b;
    uint64_t bits = std::bit_cast<uint64_t>(sum);
    // Exponents 2^-125 to 2^126: neighbouring doubles are normal floats.
    uint64_t exponent = bits >> 52 & 0x7ff;
    bool normal = exponent - (1023 - 125) <= 125 + 126;
    if (normal && (bits & 0x1fffffff) != 0x10000000) [[likely]] {
        return static_cast<float>(sum);
    }
    return add_rounded_to_odd(a, b);
}

namespace star_motion_detail {

// The double 0.1 is 0x1999999999999A * 2^-56, and ten times that mantissa is
// 2^56 + 4, so age * 0.1 is exactly (age / 10) * (1 + 2^-54): a hair beyond
// age / 10, on the side of age's sign. 0.05 is half of it, exactly.
static_assert(0.1 == 0x1.999999999999ap-4);
static_assert(0x1999999999999aull * 10u == (1ull << 56) + 4u);
static_assert(0.05 == 0.1 / 2);

// trunc(q / d + side * e) for a positive e smaller than 1 / d: the value
// lies just off q / d, so only a whole quotient can be pushed below or above
// the whole number it equals.
inline int32_t trunc_just_off(int32_t q, int32_t d, int side) {
    int32_t whole = q / d;  // truncates toward zero
    if (q % d != 0) {
        return whole;
    }
    if (whole > 0 && side < 0) {
        return whole - 1;
    }
    if (whole < 0 && side > 0) {
        return whole + 1;
    }
    return whole;
}

inline int sign_of(int32_t value) {
    return (value > 0) - (value < 0);
}

}  // namespace star_motion_detail

// trunc(31.0 - age * 0.1), with 0.1 the double nearest one tenth.
inline int32_t fading_star_color(int16_t age) {
    using namespace star_motion_detail;
    // 31 - age * 0.1 = (310 - age) / 10 - age * 2^-54 / 10. For ages 1 to
    // 310 the value lies just below (310 - age) / 10, not below 0, so its
    // whole part is that of (309 - age) / 10.
    if (age >= 1 && age <= 310) {
        return (309 - age) / 10;
    }
    return trunc_just_off(310 - age, 10, -sign_of(age));
}

// trunc(age * 0.05 + 26.0), with 0.05 the double nearest one twentieth.
inline int32_t rising_star_color(int16_t age) {
    using namespace star_motion_detail;
    // age * 0.05 + 26 = (age + 520) / 20 + age * 2^-54 / 20, just above a
    // positive quotient for a positive age.
    if (age >= 0) {
        return (age + 520) / 20;
    }
    return trunc_just_off(age + 520, 20, sign_of(age));
}

// trunc(coordinate / z * 5.0) + centre, for a star with z > 0. Positions far
// outside the picture are held at +-32767 before the centre is added, so no
// conversion overflows.
inline int32_t project_star(float coordinate, float z, int32_t centre) {
    // 5 * coordinate is exact in a double, so the one rounding of the
    // quotient cannot carry it across a whole number: a quotient that is
    // not whole lies at least 2^-30 from one for these magnitudes, far more
    // than a double's error. Dividing first would round twice.
    double scaled = 5.0 * static_cast<double>(coordinate) / static_cast<double>(z);
    if (!(scaled > -32767.0)) {
        scaled = -32767.0;
    } else if (scaled > 32767.0) {
        scaled = 32767.0;
    }
    return static_cast<int32_t>(scaled) + centre;
}

namespace star_motion_detail {

// The host address of the double buffer's picture lines, when they lie in
// ordinary memory inside the buffer's segment; null otherwise. It depends
// on nothing but the buffer's far address and height, so it is worked out
// again only when either changes.
struct plot_target {
    far_ptr buffer;
    int16_t height;
    uint8_t* pixels;
};
extern plot_target plot_memo;
uint8_t* find_plot_pixels();

inline uint8_t* plot_pixels() {
    if (double_buffer == plot_memo.buffer && double_buffer_height == plot_memo.height) {
        return plot_memo.pixels;
    }
    return find_plot_pixels();
}

}  // namespace star_motion_detail

// Stores the low 8 bits of the colour at (sx, sy) of double_buffer when the
// point lies within the 320 x 200 picture (and within the buffer).
inline void plot_star(int32_t sx, int32_t sy, int32_t color) {
    if (sx < 0 || sx > 319 || sy < 0 || sy > 199 || sy >= double_buffer_height ||
        far_is_null(double_buffer)) {
        return;
    }
    auto value = static_cast<uint8_t>(color & 0xff);
    uint8_t* pixels = star_motion_detail::plot_pixels();
    if (pixels != nullptr) {
        pixels[sy * 320 + sx] = value;
    } else {
        poke_byte(far_add(double_buffer, static_cast<uint32_t>(sy * 320 + sx)), value);
    }
}
