/*
 * Checks trunc_to_int16, which drops the fraction, saturates at the int16_t limits and gives 0 for
 * a NaN, against a table of edge values and against a plain reference on random doubles and
 * floats.
 */
#include "engine/float_convert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

int16_t reference(double value) {
    if (value >= 32767.0) {
        return INT16_MAX;
    }
    if (value <= -32768.0) {
        return INT16_MIN;
    }
    // A NaN fails both comparisons above and arrives here. It must be caught before the cast,
    // which is undefined for a NaN or a value out of range.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int16_t>(value);
}

TEST(float_convert_test, truncates_saturates_and_gives_0_for_a_nan) {
    struct example {
        double value;
        int16_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const example examples[] = {
        {0.0, 0},
        {-0.0, 0},
        {0.99, 0},
        {-0.99, 0},
        {1.5, 1},
        {-1.5, -1},
        {32766.9, 32766},
        {32767.0, 32767},
        {32767.5, 32767},
        {1e300, 32767},
        {inf, 32767},
        {-32767.9, -32767},
        {-32768.0, -32768},
        {-32768.5, -32768},
        {-inf, -32768},
        {nan, 0},
        {-nan, 0},
        {4294967296.0, 32767},
        {-2147483648.0, -32768},
    };
    // The table includes 4294967296, which is 2 to the 32nd: keeping only its low bits would give
    // 0 instead of 32767.
    for (const example& e : examples) {
        EXPECT_EQ(trunc_to_int16(e.value), e.expected) << e.value;
    }
}

TEST(float_convert_test, agrees_with_the_plain_comparisons_for_any_value) {
    std::mt19937_64 random(1234);
    std::uniform_real_distribution<double> near_range(-40000.0, 40000.0);
    for (int trial = 0; trial < 200000; ++trial) {
        // Even trials stay around the int16_t limits; odd ones take any bit pattern, including
        // NaNs and infinities.
        const double value = trial % 2 == 0 ? near_range(random) : std::bit_cast<double>(random());
        ASSERT_EQ(trunc_to_int16(value), reference(value)) << value;
        const auto f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        ASSERT_EQ(trunc_to_int16(f), reference(f)) << f;
    }
}

}  // namespace
