#include "engine/trig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class trig_test : public ::testing::Test {
  protected:
    void SetUp() override { build_trig_tables(); }
};

TEST_F(trig_test, telling_entries_keep_the_residues_of_3_14159) {
    struct entry {
        int degrees;
        float cosine;
        float sine;
    };
    // At 90 degrees the exact cosine is 0, but half the shortfall of 3.14159, after the angle is
    // rounded to float, leaves 1.2676e-6.
    const entry entries[] = {
        {0, 1.0f, 0.0f},           {90, 1.2676e-6f, 1.0f},   {180, -1.0f, 2.5352e-6f},
        {270, -3.8028e-6f, -1.0f}, {360, 1.0f, -5.0704e-6f},
    };
    for (const entry& e : entries) {
        SCOPED_TRACE(e.degrees);
        // The exact values are 1 or 0 away from the residues; the residues
        // themselves must hold to their four digits.
        EXPECT_NEAR(cos_table[e.degrees], e.cosine, std::fabs(e.cosine) * 1e-4 + 1e-12);
        EXPECT_NEAR(sin_table[e.degrees], e.sine, std::fabs(e.sine) * 1e-4 + 1e-12);
    }
    EXPECT_EQ(cos_table[0], 1.0f);
    EXPECT_EQ(sin_table[0], 0.0f);
    EXPECT_EQ(sin_table[90], 1.0f);
    EXPECT_EQ(cos_table[180], -1.0f);
    EXPECT_EQ(sin_table[270], -1.0f);
    EXPECT_EQ(cos_table[360], 1.0f);
    EXPECT_NE(sin_table[360], 0.0f);
}

TEST_F(trig_test, every_entry_is_the_function_of_its_degree_up_to_the_drift_of_3_14159) {
    // Half a turn of 3.14159 radians falls short of pi by this much, so the
    // angle of entry i is short by i / 180 of it; a float angle adds at most
    // half its last place near 2 pi (2^-22) and a float result 2^-25.
    const double short_per_degree = (M_PI - 3.14159) / 180.0;
    const double rounding = 0x1p-22 + 0x1p-25;
    for (int i = 0; i <= 360; ++i) {
        SCOPED_TRACE(i);
        double radians = i * M_PI / 180.0;
        double drift = i * short_per_degree + rounding;
        EXPECT_NEAR(cos_table[i], std::cos(radians), drift);
        EXPECT_NEAR(sin_table[i], std::sin(radians), drift);
    }
}

TEST_F(trig_test, angles_outside_the_tables_index_them_modulo_360) {
    EXPECT_EQ(trig_index(0), 0);
    EXPECT_EQ(trig_index(360), 360);
    EXPECT_EQ(trig_index(361), 1);
    EXPECT_EQ(trig_index(-1), 359);
    EXPECT_EQ(trig_index(-360), 0);
    // -32768 + 91 * 360 is -8, and one more turn gives 352.
    EXPECT_EQ(trig_index(INT16_MIN), 352);
    // The counter is an int because an int16_t could not pass INT16_MAX to end the loop.
    for (int a = INT16_MIN; a <= INT16_MAX; ++a) {
        int16_t i = trig_index(static_cast<int16_t>(a));
        ASSERT_GE(i, 0);
        ASSERT_LE(i, 360);
        if (a < 0 || a > 360) {
            ASSERT_EQ((i - a) % 360, 0) << a;
        }
    }
}

}  // namespace
