#include "demos/star_motion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "demos/star_lanes.h"
#include "engine/fast_paths.h"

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

#if VGA3D_SSE2

// Floats of every kind a star table may hold: the edges of the ranges the
// quick forms test, zeros, infinities, NaNs with payloads, numbers whose
// sums with a whole drift fall on a halfway point, and random bits.
class float_source {
  public:
    explicit float_source(uint64_t seed) : random_(seed) {}

    float next() {
        static const float edges[] = {0.0f,
                                      -0.0f,
                                      1.0f,
                                      -1.0f,
                                      0.5f,
                                      5.0f,
                                      15.0f,
                                      1.0f + 0x1p-23f,
                                      1.0f - 0x1p-24f,
                                      15.0f + 0x1p-20f,
                                      0x1p-125f,
                                      -0x1p-125f,
                                      0x1p-125f + 0x1p-148f,
                                      0x1p-126f,
                                      0x1p-149f,
                                      -0x1p-140f,
                                      0x1p127f,
                                      -0x1p127f,
                                      0x1p127f - 0x1p103f,
                                      FLT_MAX,
                                      -FLT_MAX,
                                      HUGE_VALF,
                                      -HUGE_VALF,
                                      0x1p24f + 2.0f,
                                      -(0x1p24f + 6.0f),
                                      0x1p25f + 4.0f,
                                      std::bit_cast<float>(0x7fc00000u),
                                      std::bit_cast<float>(0xffc12345u),
                                      std::bit_cast<float>(0x7f800001u),
                                      std::bit_cast<float>(0xff9fffffu)};
        switch (random_() % 4) {
            case 0:
                return edges[random_() % std::size(edges)];
            case 1:
                return std::bit_cast<float>(static_cast<uint32_t>(random_()));
            case 2:  // a star's place or depth, whole or not
                return static_cast<float>(
                    std::uniform_real_distribution<double>(-400.0, 400.0)(random_));
            default:
                return static_cast<float>(static_cast<int>(random_() % 800) - 400) / 10.0f;
        }
    }

    double step() {
        switch (random_() % 8) {
            case 0:
                return 0.0;
            case 1:
                return -0.0;
            case 2:
                return random_() % 2 ? 0.1 : -0.1;
            case 3:
                return static_cast<double>(static_cast<int>(random_() % 61) - 30);
            case 4:  // a share of the orbit camera's x
                return static_cast<double>(next()) * static_cast<double>(0.027777778f);
            case 5:
                return std::bit_cast<double>(random_());
            case 6:
                return std::ldexp(1.0, static_cast<int>(random_() % 300) - 150);
            default:
                return std::uniform_real_distribution<double>(-1000.0, 1000.0)(random_);
        }
    }

    std::mt19937_64& random() { return random_; }

  private:
    std::mt19937_64 random_;
};

uint32_t bits_of(float f) {
    return std::bit_cast<uint32_t>(f);
}

struct four_floats {
    alignas(16) float lane[4];
};

four_floats lanes_of(__m128 v) {
    four_floats f;
    _mm_store_ps(f.lane, v);
    return f;
}

// Every lane of the four-lane sum has the bits of add_rounded_once, for any
// floats and steps, including halfway sums and NaNs.
TEST(star_lanes_test, the_four_lane_sum_is_add_rounded_once_in_every_lane) {
    float_source source(2024);
    for (int i = 0; i < 200000; ++i) {
        four_floats a{{source.next(), source.next(), source.next(), source.next()}};
        double step = source.step();
        auto& r = source.random();
        if (i % 3 == 0) {
            // A lane whose double sum lands on the point halfway to the next
            // float while the exact sum lies a hair to one side, or on it:
            // for floats of every size, the small ones below the normal
            // range too.
            float f = std::bit_cast<float>(static_cast<uint32_t>(r() % 0x7f800000u));
            double half_gap = f == FLT_MAX
                                  ? 0x1p103
                                  : (static_cast<double>(std::nextafter(f, HUGE_VALF)) - f) / 2;
            double nudge = r() % 3 == 0 ? 0.0 : (r() % 2 ? 0x1p-45 : -0x1p-45);
            bool down = r() % 2 != 0;
            a.lane[r() % 4] = down ? -f : f;
            step = (down ? -half_gap : half_gap) * (1.0 + nudge);
        }
        four_floats sum = lanes_of(star_lanes::add_rounded_once4(_mm_load_ps(a.lane), step));
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(bits_of(sum.lane[k]), bits_of(add_rounded_once(a.lane[k], step)))
                << std::hexfloat << a.lane[k] << " + " << step;
        }
    }
}

// project4 gives project_star's position wherever either lies within 32000
// of 0, which every window the stars are tested against does.
TEST(star_lanes_test, the_four_lane_projection_is_project_star_near_the_screen) {
    float_source source(2025);
    for (int i = 0; i < 200000; ++i) {
        four_floats x{{source.next(), source.next(), source.next(), source.next()}};
        four_floats y{{source.next(), source.next(), source.next(), source.next()}};
        four_floats z{{source.next(), source.next(), source.next(), source.next()}};
        alignas(16) int16_t at[8];
        _mm_store_si128(
            reinterpret_cast<__m128i*>(at),
            star_lanes::project4(_mm_load_ps(x.lane), _mm_load_ps(y.lane), _mm_load_ps(z.lane)));
        for (int k = 0; k < 4; ++k) {
            int32_t sx = project_star(x.lane[k], z.lane[k], 160);
            int32_t sy = project_star(y.lane[k], z.lane[k], 100);
            if (std::abs(sx) <= 32000 || std::abs(at[k]) <= 32000) {
                ASSERT_EQ(at[k], sx) << std::hexfloat << x.lane[k] << " / " << z.lane[k];
            }
            if (std::abs(sy) <= 32000 || std::abs(at[k + 4]) <= 32000) {
                ASSERT_EQ(at[k + 4], sy) << std::hexfloat << y.lane[k] << " / " << z.lane[k];
            }
        }
    }
}

#endif

}  // namespace
