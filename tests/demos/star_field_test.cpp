#include "demos/star_field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "demos/star_motion.h"
#include "engine/camera.h"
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

// A sum a hair above the midpoint between two floats: rounded to a double
// first it lands on the midpoint and then goes to the even float below; the
// stars' sums are rounded once, as extended precision rounds them.
TEST(star_motion_test, a_sum_is_rounded_to_float_once) {
    double just_above_half_a_step = 0x1p-24 + 0x1p-60;
    EXPECT_EQ(add_rounded_once(1.0, just_above_half_a_step), 1.0f + 0x1p-23f);
    EXPECT_EQ(add_rounded_once(-1.0, -just_above_half_a_step), -1.0f - 0x1p-23f);
    EXPECT_EQ(add_rounded_once(1.0, 0x1p-24), 1.0f);  // a true tie goes to even
    EXPECT_EQ(add_rounded_once(5.0, -0.1), 4.9f);
}

}  // namespace

class orbit_star_field_test : public star_field_test {
  protected:
    void SetUp() override {
        star_field_test::SetUp();
        view_point = point_3d{0.0f, 0.0f, -300.0f, 1.0f};
        view_angle_y = 0;
    }
};

TEST_F(orbit_star_field_test, an_orbit_spawn_draws_x_then_y_then_z_from_a_narrower_box) {
    random_seed(99);
    std::vector<int16_t> draws;
    for (int i = 0; i < 3 * star_count; ++i) {
        draws.push_back(random_next());
    }
    random_seed(99);
    for (int16_t i = 0; i < star_count; ++i) {
        spawn_orbit_star(i);
    }
    for (int i = 0; i < star_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stars[i].x, draws[3 * i] % 620 - 310);
        EXPECT_EQ(stars[i].y, draws[3 * i + 1] % 380 - 190);
        EXPECT_EQ(stars[i].z, draws[3 * i + 2] % 10 + 5);
        EXPECT_EQ(stars[i].active, 1);
        EXPECT_EQ(stars[i].age, 0);
    }
}

struct heading_case {
    int16_t view_angle_y;
    int16_t age_before;
    float depth_after;  // from 10
    uint8_t colour;
};

void PrintTo(const heading_case& c, std::ostream* os) {
    *os << "heading " << c.view_angle_y << " age " << c.age_before << "+1";
}

class orbit_heading_test : public orbit_star_field_test,
                           public ::testing::WithParamInterface<heading_case> {};

// Headings 91 to 270 make the stars recede on the rising ramp
// trunc(age * 0.05 + 26); the others approach on the fading one. orbit only
// ever sets even headings; 91 and 271 pin the ends of the range.
INSTANTIATE_TEST_SUITE_P(
    headings, orbit_heading_test,
    ::testing::Values(heading_case{0, 0, 9.9f, 30}, heading_case{90, 0, 9.9f, 30},
                      heading_case{90, 9, 9.9f, 29}, heading_case{91, 0, 10.1f, 26},
                      heading_case{271, 0, 9.9f, 30}, heading_case{92, 0, 10.1f, 26},
                      heading_case{92, 18, 10.1f, 26}, heading_case{92, 19, 10.1f, 27},
                      heading_case{180, 99, 10.1f, 31}, heading_case{270, 0, 10.1f, 26},
                      heading_case{270, 59, 10.1f, 29}, heading_case{272, 0, 9.9f, 30},
                      heading_case{272, 19, 9.9f, 28}, heading_case{360, 99, 9.9f, 20}));

TEST_P(orbit_heading_test, the_heading_sets_the_direction_and_the_colour_ramp) {
    view_angle_y = GetParam().view_angle_y;
    stars[0] = star{0.0f, 0.0f, 10.0f, 1, GetParam().age_before};
    move_orbit_stars();
    EXPECT_EQ(stars[0].z, GetParam().depth_after);
    EXPECT_EQ(stars[0].active, 1);
    EXPECT_EQ(pixel(160, 100), GetParam().colour);
}

struct orbit_lifetime_case {
    int16_t view_angle_y;
    float depth;
    int frames;
};

void PrintTo(const orbit_lifetime_case& c, std::ostream* os) {
    *os << "heading " << c.view_angle_y << " depth " << c.depth;
}

class orbit_lifetime_test : public orbit_star_field_test,
                            public ::testing::WithParamInterface<orbit_lifetime_case> {};

INSTANTIATE_TEST_SUITE_P(
    lives, orbit_lifetime_test,
    ::testing::Values(orbit_lifetime_case{0, 5.0f, 41},     // below depth 1
                      orbit_lifetime_case{0, 14.0f, 102},   // older than 100 first
                      orbit_lifetime_case{180, 14.0f, 10},  // beyond depth 15 (15.0000038)
                      orbit_lifetime_case{180, 5.0f,
                                          100}));  // beyond depth 15, just before the age limit

TEST_P(orbit_lifetime_test, a_star_dies_by_depth_or_by_age_and_is_still_plotted) {
    view_angle_y = GetParam().view_angle_y;
    stars[0] = star{0.0f, 0.0f, GetParam().depth, 1, 0};
    int frames = 0;
    while (stars[0].active == 1 && frames < 1000) {
        ASSERT_LE(stars[0].age, 101);
        move_orbit_stars();
        ++frames;
    }
    EXPECT_EQ(frames, GetParam().frames);
    EXPECT_NE(pixel(160, 100), 0);
}

TEST_F(orbit_star_field_test, age_100_still_lives_and_101_dies) {
    stars[0] = star{0.0f, 0.0f, 10.0f, 1, 100};
    stars[1] = star{0.0f, 0.0f, 10.0f, 1, 101};
    move_orbit_stars();
    EXPECT_EQ(stars[0].active, 1);
    EXPECT_EQ(stars[1].active, 0);
    EXPECT_EQ(stars[1].age, 102);
}

class orbit_rectangle_test : public orbit_star_field_test,
                             public ::testing::WithParamInterface<place_case> {};

INSTANTIATE_TEST_SUITE_P(
    places, orbit_rectangle_test,
    ::testing::Values(place_case{-146.0f, 0.0f, 1, 100 * 320 + 14},   // left edge, inside
                      place_case{-150.0f, 0.0f, 0, 100 * 320 + 10},   // outside, in the picture
                      place_case{-161.0f, 0.0f, 0, -1},               // outside the picture
                      place_case{145.0f, 0.0f, 1, 100 * 320 + 305},   // right edge, inside
                      place_case{146.0f, 0.0f, 0, 100 * 320 + 306},   // outside, in the picture
                      place_case{0.0f, -86.0f, 1, 14 * 320 + 160},    // top edge, inside
                      place_case{0.0f, -87.0f, 0, 13 * 320 + 160},    // outside, in the picture
                      place_case{0.0f, 85.0f, 1, 185 * 320 + 160},    // bottom edge, inside
                      place_case{0.0f, 86.0f, 0, 186 * 320 + 160}));  // outside, in the picture

TEST_P(orbit_rectangle_test, a_star_outside_the_rectangle_dies_and_is_plotted_if_in_the_picture) {
    stars[0] = star{GetParam().x, GetParam().y, steps_to_five, 1, 0};
    move_orbit_stars();
    EXPECT_EQ(stars[0].z, 5.0f);
    EXPECT_EQ(stars[0].active, GetParam().active_after);
    if (GetParam().plotted_at < 0) {
        EXPECT_TRUE(lit_pixels().empty());
    } else {
        EXPECT_EQ(lit_pixels(), std::vector<int>{GetParam().plotted_at});
        EXPECT_EQ(pixel(GetParam().plotted_at % 320, GetParam().plotted_at / 320), 30);
    }
}

struct camera_drift_case {
    float camera_x;
    float x_after;  // from 20
};

void PrintTo(const camera_drift_case& c, std::ostream* os) {
    *os << "camera x " << c.camera_x;
}

class orbit_drift_test : public orbit_star_field_test,
                         public ::testing::WithParamInterface<camera_drift_case> {};

// x -= camera x * 0.027777778f; 36 times that float is a hair above 1.
INSTANTIATE_TEST_SUITE_P(drifts, orbit_drift_test,
                         ::testing::Values(camera_drift_case{0.0f, 20.0f},
                                           camera_drift_case{36.0f, 19.0f},
                                           camera_drift_case{-36.0f, 21.0f},
                                           camera_drift_case{360.0f, 10.0f},
                                           camera_drift_case{-300.0f, 28.333334f}));

TEST_P(orbit_drift_test, the_stars_drift_with_the_camera_x_and_not_in_y) {
    view_point.x = GetParam().camera_x;
    drift_x = 360;  // the flight drift plays no part here
    drift_y = 360;
    stars[0] = star{20.0f, 30.0f, 10.0f, 1, 0};
    move_orbit_stars();
    EXPECT_EQ(stars[0].x, GetParam().x_after);
    EXPECT_EQ(stars[0].y, 30.0f);
}
