#include "demos/star_field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace {

// A star that leaves the picture at once: it is neither plotted nor in the
// way of the star under test (it dies and is spawned anew next frame).
constexpr star parked{1.0e6f, 0.0f, 10.0f, 1, 0};

// 5.1f stepped by -0.1 rounds to 5.0 exactly, so a star starting there
// projects to sx = trunc(x) + 160 and sy = trunc(y) + 100 in its frame.
constexpr float steps_to_five = 5.1f;

class star_field_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        ASSERT_EQ(create_double_buffer(200), 1);
        drift_x = 0;
        drift_y = 0;
        for (star& s : stars) {
            s = parked;
        }
    }

    static uint8_t pixel(int x, int y) {
        return peek_byte(far_add(double_buffer, static_cast<uint32_t>(y * 320 + x)));
    }

    // Every non-zero pixel of the picture, as y * 320 + x.
    static std::vector<int> lit_pixels() {
        std::vector<int> lit;
        for (int i = 0; i < 64000; ++i) {
            if (peek_byte(far_add(double_buffer, static_cast<uint32_t>(i))) != 0) {
                lit.push_back(i);
            }
        }
        return lit;
    }
};

TEST_F(star_field_test, a_flight_spawn_draws_x_then_y_then_z) {
    random_seed(4242);
    std::vector<int16_t> draws;
    for (int i = 0; i < 3 * star_count; ++i) {
        draws.push_back(random_next());
    }
    random_seed(4242);
    for (int16_t i = 0; i < star_count; ++i) {
        spawn_star(i);
    }
    for (int i = 0; i < star_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stars[i].x, draws[3 * i] % 630 - 305);
        EXPECT_EQ(stars[i].y, draws[3 * i + 1] % 390 - 185);
        EXPECT_EQ(stars[i].z, draws[3 * i + 2] % 10 + 5);
        EXPECT_EQ(stars[i].active, 1);
        EXPECT_EQ(stars[i].age, 0);
    }
}

TEST_F(star_field_test, flight_spawns_stay_inside_their_box) {
    for (int n = 0; n < 2000; ++n) {
        spawn_star(7);
        ASSERT_GE(stars[7].x, -305);
        ASSERT_LE(stars[7].x, 324);
        ASSERT_GE(stars[7].y, -185);
        ASSERT_LE(stars[7].y, 204);
        ASSERT_GE(stars[7].z, 5);
        ASSERT_LE(stars[7].z, 14);
    }
}

TEST_F(star_field_test, a_new_flight_star_is_plotted_at_age_1_in_colour_30_without_a_depth_step) {
    stars[0].active = 0;
    random_seed(3);  // its spawn lands inside the rectangle
    move_stars();
    const star& s = stars[0];
    ASSERT_EQ(s.active, 1);
    EXPECT_EQ(s.age, 1);
    EXPECT_EQ(s.z, static_cast<float>(static_cast<int>(s.z)));  // the spawned whole depth
    int sx = static_cast<int>(s.x / s.z * 5.0f) + 160;
    int sy = static_cast<int>(s.y / s.z * 5.0f) + 100;
    EXPECT_EQ(pixel(sx, sy), 30);
    EXPECT_EQ(lit_pixels(), std::vector<int>{sy * 320 + sx});
}

struct colour_case {
    int16_t age_before;
    uint8_t colour;
};

void PrintTo(const colour_case& c, std::ostream* os) {
    *os << "age " << c.age_before << "+1 colour " << int{c.colour};
}

class flight_colour_test : public star_field_test,
                           public ::testing::WithParamInterface<colour_case> {};

// The double 0.1 is a little more than one tenth, so every tenth age reaches
// the next colour down.
INSTANTIATE_TEST_SUITE_P(ages, flight_colour_test,
                         ::testing::Values(colour_case{0, 30}, colour_case{8, 30},
                                           colour_case{9, 29}, colour_case{10, 29},
                                           colour_case{19, 28}, colour_case{99, 20},
                                           colour_case{129, 17}));

TEST_P(flight_colour_test, the_colour_fades_with_the_incremented_age) {
    stars[0] = star{0.0f, 0.0f, 10.0f, 1, GetParam().age_before};
    move_stars();
    EXPECT_EQ(stars[0].age, GetParam().age_before + 1);
    EXPECT_EQ(pixel(160, 100), GetParam().colour);
}

struct lifetime_case {
    float depth;
    int steps;
    uint8_t last_colour;  // age == steps in the frame it dies
};

void PrintTo(const lifetime_case& c, std::ostream* os) {
    *os << "depth " << c.depth << " dies at step " << c.steps;
}

class flight_lifetime_test : public star_field_test,
                             public ::testing::WithParamInterface<lifetime_case> {};

INSTANTIATE_TEST_SUITE_P(depths, flight_lifetime_test,
                         ::testing::Values(lifetime_case{5.0f, 41, 26},
                                           lifetime_case{14.0f, 130, 17}));

TEST_P(flight_lifetime_test, a_star_dies_at_the_depth_step_that_takes_it_below_1) {
    stars[0] = star{0.0f, 0.0f, GetParam().depth, 1, 0};
    int steps = 0;
    while (stars[0].active == 1 && steps < 1000) {
        move_stars();
        ++steps;
        if (stars[0].active == 1) {
            ASSERT_GE(stars[0].z, 1.0f);
        }
    }
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_LT(stars[0].z, 1.0f);
    EXPECT_EQ(pixel(160, 100), GetParam().last_colour);  // still plotted
}

struct place_case {
    float x;
    float y;
    int16_t active_after;
    int plotted_at;  // y * 320 + x, or -1
};

void PrintTo(const place_case& c, std::ostream* os) {
    *os << "x " << c.x << " y " << c.y;
}

class flight_rectangle_test : public star_field_test,
                              public ::testing::WithParamInterface<place_case> {};

INSTANTIATE_TEST_SUITE_P(
    places, flight_rectangle_test,
    ::testing::Values(place_case{-150.0f, 0.0f, 1, 100 * 320 + 10},  // left edge, inside
                      place_case{-155.0f, 0.0f, 0, 100 * 320 + 5},   // outside, in the picture
                      place_case{-160.5f, 0.0f, 0, 100 * 320 + 0},   // truncated toward zero
                      place_case{-161.0f, 0.0f, 0, -1},              // outside the picture
                      place_case{149.0f, 0.0f, 1, 100 * 320 + 309},  // right edge, inside
                      place_case{150.0f, 0.0f, 0, 100 * 320 + 310},  // outside, in the picture
                      place_case{160.0f, 0.0f, 0, -1},               // sx 320
                      place_case{0.0f, -90.0f, 1, 10 * 320 + 160},   // top edge, inside
                      place_case{0.0f, -91.0f, 0, 9 * 320 + 160},    // outside, in the picture
                      place_case{0.0f, 89.0f, 1, 189 * 320 + 160},   // bottom edge, inside
                      place_case{0.0f, 99.0f, 0, 199 * 320 + 160},   // outside, last row
                      place_case{0.0f, 100.0f, 0, -1}));             // sy 200

TEST_P(flight_rectangle_test, a_star_outside_the_rectangle_dies_and_is_plotted_if_in_the_picture) {
    stars[0] = star{GetParam().x, GetParam().y, steps_to_five, 1, 0};
    move_stars();
    EXPECT_EQ(stars[0].z, 5.0f);
    EXPECT_EQ(stars[0].active, GetParam().active_after);
    if (GetParam().plotted_at < 0) {
        EXPECT_TRUE(lit_pixels().empty());
    } else {
        EXPECT_EQ(lit_pixels(), std::vector<int>{GetParam().plotted_at});
        EXPECT_EQ(pixel(GetParam().plotted_at % 320, GetParam().plotted_at / 320), 30);
    }
}

struct drift_case {
    int16_t drift;
    float moved;
};

void PrintTo(const drift_case& c, std::ostream* os) {
    *os << "drift " << c.drift;
}

class flight_drift_test : public star_field_test,
                          public ::testing::WithParamInterface<drift_case> {};

INSTANTIATE_TEST_SUITE_P(drifts, flight_drift_test,
                         ::testing::Values(drift_case{0, 0.0f}, drift_case{35, 0.0f},
                                           drift_case{-35, 0.0f}, drift_case{36, -1.0f},
                                           drift_case{-36, 1.0f}, drift_case{131, -3.0f},
                                           drift_case{-131, 3.0f}));

TEST_P(flight_drift_test, the_stars_drift_by_whole_36ths_of_the_drift) {
    drift_x = GetParam().drift;
    drift_y = static_cast<int16_t>(-GetParam().drift);
    stars[0] = star{20.0f, 30.0f, 10.0f, 1, 0};
    move_stars();
    EXPECT_EQ(stars[0].x, 20.0f + GetParam().moved);
    EXPECT_EQ(stars[0].y, 30.0f - GetParam().moved);
}

TEST_F(star_field_test, nothing_is_plotted_without_a_double_buffer) {
    delete_double_buffer();
    double_buffer = far_null;
    stars[0] = star{0.0f, 0.0f, 10.0f, 1, 0};
    uint8_t vector_table_byte = peek_byte(far_ptr{0, 100 * 320 + 160});
    move_stars();
    EXPECT_EQ(peek_byte(far_ptr{0, 100 * 320 + 160}), vector_table_byte);
    EXPECT_EQ(stars[0].age, 1);
}

}  // namespace
