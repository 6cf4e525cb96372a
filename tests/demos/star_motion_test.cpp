#include "demos/star_motion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <random>

namespace {

// The same float, or both not a number.
bool same_float(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

struct sum_case {
    double a;
    double b;
    float nearest;
};

TEST(star_motion_test, sums_are_rounded_to_float_once) {
    const double halfway = 1.0 + 0x1p-24;  // between the floats 1 and 1 + 2^-23
    const sum_case cases[] = {
        // A double sum on a halfway point, the exact sum to one side of it.
        {halfway, 0x1p-80, 1.0f + 0x1p-23f},
        {halfway, -0x1p-80, 1.0f},
        // Exactly halfway: ties go to the even float.
        {halfway, 0.0, 1.0f},
        {1.0 + 3 * 0x1p-24, 0.0, 1.0f + 0x1p-22f},
        {-halfway, -0x1p-80, -1.0f - 0x1p-23f},
        // A star's depth step and a whole drift.
        {5.0, -0.1, 4.9f},
        {12.0f, -3.0, 9.0f},
        // Below the normal floats, where the halfway points lie elsewhere.
        {0x1p-149, 0x1p-151, 0x1p-149f},
        {3 * 0x1p-150, 0x1p-200, 0x1p-148f},
        {3 * 0x1p-150, -0x1p-200, 0x1p-149f},
        {3 * 0x1p-150, -0x1p-210, 0x1p-149f},
        // At the top: halfway past the largest float goes to infinity.
        {FLT_MAX, 0x1p103, HUGE_VALF},
        {FLT_MAX, 0x1p103 - 0x1p60, FLT_MAX},
        {-FLT_MAX, -0x1p104, -HUGE_VALF},
        {HUGE_VAL, 1.0, HUGE_VALF},
        {NAN, 1.0, NAN},
    };
    for (const sum_case& c : cases) {
        EXPECT_TRUE(same_float(add_rounded_once(c.a, c.b), c.nearest))
            << c.a << " + " << c.b << " gave " << add_rounded_once(c.a, c.b);
        EXPECT_TRUE(same_float(add_rounded_to_odd(c.a, c.b), c.nearest))
            << c.a << " + " << c.b << " gave " << add_rounded_to_odd(c.a, c.b);
    }
}

// The quick sum and the odd rounding agree on sums near halfway points, on
// sums of any size and on the sums the stars make.
TEST(star_motion_test, the_quick_sum_agrees_with_the_odd_rounding) {
    std::mt19937_64 random(1994);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    auto tiny = [&](double of) {
        return std::ldexp(uniform(-1.0, 1.0),
                          std::ilogb(of) - 30 - static_cast<int>(random() % 60));
    };
    for (int i = 0; i < 300000; ++i) {
        // A halfway point between two floats of any normal size, nudged by
        // nothing or by a little either way.
        auto f = static_cast<float>(
            std::ldexp(uniform(1.0, 2.0), static_cast<int>(random() % 250) - 125));
        double halfway = (static_cast<double>(f) + std::nextafter(f, HUGE_VALF)) / 2;
        double nudge = random() % 3 == 0 ? 0.0 : tiny(halfway);
        ASSERT_TRUE(
            same_float(add_rounded_once(halfway, nudge), add_rounded_to_odd(halfway, nudge)))
            << halfway << " + " << nudge;

        // Any two doubles, of any sizes and bits.
        double a = std::bit_cast<double>(random());
        double b = random() % 2 ? std::bit_cast<double>(random()) : a * uniform(-2.0, 2.0);
        ASSERT_TRUE(same_float(add_rounded_once(a, b), add_rounded_to_odd(a, b)))
            << a << " + " << b;

        // A star's coordinate and a step, a whole drift or a share of the
        // camera's x.
        auto star = static_cast<float>(uniform(-2000.0, 2000.0));
        double steps[] = {0.1, -0.1, static_cast<double>(static_cast<int>(uniform(-1000, 1000))),
                          static_cast<double>(static_cast<float>(uniform(-1e4, 1e4))) *
                              static_cast<double>(0.027777778f)};
        for (double step : steps) {
            ASSERT_TRUE(same_float(add_rounded_once(star, step), add_rounded_to_odd(star, step)))
                << star << " + " << step;
        }
    }
}

// Where long double is the x87 format its 64-bit sums of the stars' operands
// are exact, so rounding one to float rounds the exact sum once.
TEST(star_motion_test, the_odd_rounding_agrees_with_extended_precision) {
    if (LDBL_MANT_DIG != 64) {
        GTEST_SKIP() << "long double is not the x87 format here";
    }
    std::mt19937_64 random(1995);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    for (int i = 0; i < 500000; ++i) {
        auto star = static_cast<float>(random() % 4 == 0 ? std::round(uniform(-400.0, 400.0))
                                                         : uniform(-400.0, 400.0));
        double steps[] = {0.1, -0.1, static_cast<double>(static_cast<int>(uniform(-30, 30))),
                          static_cast<double>(static_cast<float>(uniform(-400.0, 400.0))) *
                              static_cast<double>(0.027777778f)};
        for (double step : steps) {
            auto extended = static_cast<float>(static_cast<long double>(star) + step);
            ASSERT_TRUE(same_float(add_rounded_to_odd(star, step), extended))
                << star << " + " << step;
            ASSERT_TRUE(same_float(add_rounded_once(star, step), extended))
                << star << " + " << step;
        }
    }
}

// The colours for every age, against the exact value of the sum with the
// doubles 0.1 = M * 2^-56 and 0.05 = M * 2^-57 held as integers.
TEST(star_motion_test, colours_truncate_the_exact_values_at_every_age) {
    __extension__ typedef __int128 wide;
    const auto m = static_cast<wide>(0x1999999999999aull);
    static_assert(0.1 == 0x1999999999999ap-56 && 0.05 == 0x1999999999999ap-57);
    for (int age = INT16_MIN; age <= INT16_MAX; ++age) {
        wide fading = (wide{31} << 56) - age * m;
        wide rising = age * m + (wide{26} << 57);
        ASSERT_EQ(fading_star_color(static_cast<int16_t>(age)),
                  static_cast<int32_t>(fading / (wide{1} << 56)))
            << "age " << age;
        ASSERT_EQ(rising_star_color(static_cast<int16_t>(age)),
                  static_cast<int32_t>(rising / (wide{1} << 57)))
            << "age " << age;
    }
}

}  // namespace
