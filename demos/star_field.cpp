#include "demos/star_field.h"

#include <bit>
#include <cmath>

#include "demos/star_motion.h"
#include "graphics/frame.h"
#include "platform/memory.h"

star stars[star_count];
int16_t drift_x = 0;
int16_t drift_y = 0;

namespace {

// The double 0.1 is 0x1999999999999A * 2^-56, and ten times that mantissa is
// 2^56 + 4, so age * 0.1 is exactly (age / 10) * (1 + 2^-54): a hair beyond
// age / 10, on the side of age's sign. 0.05 is half of it, exactly.
static_assert(0.1 == 0x1.999999999999ap-4);
static_assert(0x1999999999999aull * 10u == (1ull << 56) + 4u);
static_assert(0.05 == 0.1 / 2);

int sign_of(int32_t value) {
    return (value > 0) - (value < 0);
}

// trunc(q / d + side * e) for a positive e smaller than 1 / d: the value
// lies just off q / d, so only a whole quotient can be pushed below or above
// the whole number it equals.
int32_t trunc_just_off(int32_t q, int32_t d, int side) {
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

}  // namespace

float add_rounded_once(double a, double b) {
    // Knuth's two-sum gives the nearest double s and the exact rest; when
    // the rest is not 0 the sum lies strictly between s and its neighbour on
    // the rest's side, and of those two the one with an odd last bit is the
    // sum rounded to odd. A double rounded to odd keeps 29 bits beyond a
    // float's 24, so rounding it to float rounds the exact sum just once.
    double s = a + b;
    double b_part = s - a;
    double rest = (a - (s - b_part)) + (b - b_part);
    if (rest != 0.0 && (std::bit_cast<uint64_t>(s) & 1u) == 0) {
        s = std::nextafter(s, rest > 0.0 ? HUGE_VAL : -HUGE_VAL);
    }
    return static_cast<float>(s);
}

int32_t fading_star_color(int16_t age) {
    // 31 - age * 0.1 = (310 - age) / 10 - age * 2^-54 / 10.
    return trunc_just_off(310 - age, 10, -sign_of(age));
}

int32_t rising_star_color(int16_t age) {
    // age * 0.05 + 26 = (age + 520) / 20 + age * 2^-54 / 20.
    return trunc_just_off(age + 520, 20, sign_of(age));
}

int32_t project_star(float coordinate, float z, int32_t centre) {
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

void plot_star(int32_t sx, int32_t sy, int32_t color) {
    if (sx < 0 || sx > 319 || sy < 0 || sy > 199 || sy >= double_buffer_height ||
        far_is_null(double_buffer)) {
        return;
    }
    poke_byte(far_add(double_buffer, static_cast<uint32_t>(sy * 320 + sx)),
              static_cast<uint8_t>(color & 0xff));
}
