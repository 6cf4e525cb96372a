#include "demos/star_field.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "demos/star_motion.h"
#include "engine/camera.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "graphics/video_mode.h"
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

namespace {

// The frames worked the long way, as the star field's arithmetic is
// defined: every sum, quotient and product in x87 extended precision,
// rounded to float where stored.
// Where a projection is not a number or lies beyond 16 bits the frame's
// choice is taken (held at 32767 from the centre), which no window sees.
long double hold(long double scaled) {
    if (!(scaled > -32767.0L)) {
        return -32767.0L;
    }
    return scaled > 32767.0L ? 32767.0L : scaled;
}

int32_t project_extended(float coordinate, float z, int32_t centre) {
    return static_cast<int32_t>(hold(static_cast<long double>(coordinate) / z * 5.0L)) + centre;
}

void plot_extended(int32_t sx, int32_t sy, long double colour) {
    if (far_is_null(double_buffer) || sx < 0 || sx > 319 || sy < 0 || sy > 199 ||
        sy >= double_buffer_height) {
        return;
    }
    poke_byte(far_add(double_buffer, static_cast<uint32_t>(sy * 320 + sx)),
              static_cast<uint8_t>(static_cast<int32_t>(colour) & 0xff));
}

float add_extended(float a, long double b) {
    return static_cast<float>(a + b);
}

void flight_frame_extended() {
    long double drift_step_x = -(drift_x / 36);
    long double drift_step_y = -(drift_y / 36);
    for (int16_t i = 0; i < star_count; ++i) {
        star& s = stars[i];
        if (s.active == 0) {
            spawn_star(i);
        } else {
            s.z = add_extended(s.z, -0.1);
        }
        if (s.z < 1.0f) {
            s.active = 0;
        }
        s.x = add_extended(s.x, drift_step_x);
        s.y = add_extended(s.y, drift_step_y);
        int32_t sx = project_extended(s.x, s.z, 160);
        int32_t sy = project_extended(s.y, s.z, 100);
        s.age = static_cast<int16_t>(s.age + 1);
        if (sx < 10 || sx > 309 || sy < 10 || sy > 189) {
            s.active = 0;
        }
        plot_extended(sx, sy, 31.0L - s.age * static_cast<long double>(0.1));
    }
}

void orbit_frame_extended() {
    bool receding = view_angle_y >= 91 && view_angle_y <= 270;
    long double depth_step = receding ? 0.1 : -0.1;
    long double drift = static_cast<long double>(view_point.x) * 0.027777778f;
    for (int16_t i = 0; i < star_count; ++i) {
        star& s = stars[i];
        if (s.active == 0) {
            spawn_orbit_star(i);
        } else {
            s.z = add_extended(s.z, depth_step);
        }
        if (s.z < 1.0f || s.z > 15.0f) {
            s.active = 0;
        }
        s.x = add_extended(s.x, -drift);
        int32_t sx = project_extended(s.x, s.z, 160);
        int32_t sy = project_extended(s.y, s.z, 100);
        if (s.age > 100) {
            s.active = 0;
        }
        s.age = static_cast<int16_t>(s.age + 1);
        if (sx < 14 || sx > 305 || sy < 14 || sy > 185) {
            s.active = 0;
        }
        plot_extended(sx, sy,
                      receding ? s.age * static_cast<long double>(0.05) + 26.0L
                               : 31.0L - s.age * static_cast<long double>(0.1));
    }
}

// Star tables, drifts and cameras of every kind: stars in and near their
// boxes, on the edges of the rectangles, the depth limits and the age
// limits, with zeros, infinities, NaNs, tiny and huge numbers and random
// bits among them.
class field_source {
  public:
    explicit field_source(uint64_t seed) : random_(seed) {}

    float coordinate() {
        static const float edges[] = {0.0f,
                                      -0.0f,
                                      30.0f,
                                      -30.0f,
                                      29.8f,
                                      -31.4f,
                                      1.0f + 0x1p-23f,
                                      0x1p-149f,
                                      -0x1p-130f,
                                      0x1p-125f,
                                      0x1p127f,
                                      -FLT_MAX,
                                      HUGE_VALF,
                                      -HUGE_VALF,
                                      0x1p24f + 2.0f,
                                      std::bit_cast<float>(0x7fc00000u),
                                      std::bit_cast<float>(0xff812345u)};
        switch (random_() % 6) {
            case 0:
                return edges[random_() % std::size(edges)];
            case 1:
                return std::bit_cast<float>(static_cast<uint32_t>(random_()));
            case 2:
                return static_cast<float>(static_cast<int>(random_() % 800) - 400);
            default:
                return uniform(-350.0f, 350.0f);
        }
    }

    float depth() {
        static const float edges[] = {1.0f,
                                      1.0f - 0x1p-24f,
                                      1.1f,
                                      15.0f,
                                      15.0f + 0x1p-20f,
                                      14.9f,
                                      5.1f,
                                      0.0f,
                                      -0.0f,
                                      -2.0f,
                                      0x1p-140f,
                                      HUGE_VALF,
                                      std::bit_cast<float>(0x7fa00000u)};
        switch (random_() % 6) {
            case 0:
                return edges[random_() % std::size(edges)];
            case 1:
                return std::bit_cast<float>(static_cast<uint32_t>(random_()));
            case 2:
                return static_cast<float>(random_() % 10 + 5);
            default:
                return uniform(0.5f, 16.0f);
        }
    }

    star next_star() {
        static const int16_t ages[] = {0,   1,   99,  100, 101,       102,      308,
                                       309, 310, 311, -1,  INT16_MIN, INT16_MAX};
        // At depth 5 after this frame's step a star is plotted at its whole
        // x + 160 and y + 100: these are the edges of the rectangles and of
        // pictures of 200, 150 and 1 lines.
        static const float columns[] = {-161, -160, -150, -146, -145, 0, 145, 146, 149, 150, 159};
        static const float lines[] = {-101, -100, -99, -90, -86, -85, 0, 48, 49, 85, 86, 89, 99};
        star s{coordinate(), coordinate(), depth(), 1, 0};
        if (random_() % 4 == 0) {
            s.x = columns[random_() % std::size(columns)];
            s.y = lines[random_() % std::size(lines)];
            s.z = random_() % 2 ? 5.1f : 4.9f;
        }
        int active_kind = static_cast<int>(random_() % 5);
        s.active = active_kind == 0 ? 0 : active_kind == 1 ? any_int16() : 1;
        int age_kind = static_cast<int>(random_() % 4);
        s.age = age_kind == 0   ? ages[random_() % std::size(ages)]
                : age_kind == 1 ? any_int16()
                                : static_cast<int16_t>(random_() % 131);
        return s;
    }

    // A table of such stars, some of them in the places of others with
    // other ages, so that a later star's colour must win.
    void fill(star (&table)[star_count]) {
        for (star& s : table) {
            s = next_star();
        }
        for (int twins = static_cast<int>(random_() % 4); twins > 0; --twins) {
            star& s = table[random_() % star_count];
            s = table[random_() % star_count];
            s.age = static_cast<int16_t>(random_() % 131);
        }
    }

    int16_t drift() {
        switch (random_() % 4) {
            case 0:
                return 0;
            case 1:
                return any_int16();
            default:
                return static_cast<int16_t>(static_cast<int>(random_() % 263) - 131);
        }
    }

    float camera_x() {
        return random_() % 3 == 0 ? 0.0f : random_() % 2 ? coordinate() : uniform(-300.0f, 300.0f);
    }

    int16_t heading() {
        static const int16_t edges[] = {0, 90, 91, 92, 180, 270, 271, 272, 360, -1, INT16_MIN};
        return random_() % 3 == 0 ? edges[random_() % std::size(edges)]
                                  : static_cast<int16_t>(random_() % 361);
    }

    uint32_t seed() { return static_cast<uint32_t>(random_()); }

    // A table, the controls' drift, the camera's x and heading: what both
    // fields read. Returns the random seed to start the frames from.
    uint32_t set_up_frames(star (&table)[star_count]) {
        fill(table);
        drift_x = drift();
        drift_y = drift();
        view_point.x = camera_x();
        view_angle_y = heading();
        return seed();
    }

  private:
    float uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random_);
    }
    int16_t any_int16() { return static_cast<int16_t>(random_()); }

    std::mt19937_64 random_;
};

// What a run of frames leaves: the table, the picture and the next random
// number (which tells whether as many were drawn).
struct frames_result {
    star table[star_count];
    std::vector<uint8_t> picture;
    int16_t next_random;
};

// The frames of one field from the same table, random seed and picture,
// run star by star and by the field itself, must leave the same bits.
class star_frames_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        ASSERT_EQ(create_double_buffer(200), 1);
        buffer_ = double_buffer;
    }

    // `picture` is where the frames plot (the double buffer, another
    // buffer or none) and `height` its height.
    frames_result run(void (*frame)(), const star (&table)[star_count], uint32_t seed,
                      far_ptr picture, int16_t height, int frames) {
        std::memcpy(stars, table, sizeof stars);
        random_seed(seed);
        double_buffer = buffer_;
        far_fill(buffer_, 0, 201 * 320);
        if (!(picture == buffer_) && !far_is_null(picture)) {
            far_fill(picture, 0, 64000);
        }
        double_buffer = picture;
        double_buffer_height = height;
        for (int i = 0; i < frames; ++i) {
            frame();
        }
        frames_result result{};
        std::memcpy(result.table, stars, sizeof stars);
        if (far_is_null(picture) || picture == buffer_) {
            const uint8_t* pixels = far_span(buffer_, 201 * 320);
            result.picture.assign(pixels, pixels + 201 * 320);
        } else {
            result.picture.resize(64000);
            for (uint32_t i = 0; i < 64000; ++i) {
                result.picture[i] = peek_byte(far_add(picture, i));
            }
        }
        result.next_random = random_next();
        return result;
    }

    // `lenient` lets a not-a-number coordinate differ in sign and payload:
    // the x87 unit and SSE make different ones.
    static void expect_same(const frames_result& a, const frames_result& b, bool lenient,
                            int case_number) {
        auto same = [lenient](float p, float q) {
            return std::bit_cast<uint32_t>(p) == std::bit_cast<uint32_t>(q) ||
                   (lenient && std::isnan(p) && std::isnan(q));
        };
        for (int i = 0; i < star_count; ++i) {
            const star& s = a.table[i];
            const star& t = b.table[i];
            ASSERT_TRUE(same(s.x, t.x) && same(s.y, t.y) && same(s.z, t.z) &&
                        s.active == t.active && s.age == t.age)
                << "case " << case_number << ", star " << i << ": x " << s.x << " / " << t.x
                << ", y " << s.y << " / " << t.y << ", z " << s.z << " / " << t.z << ", active "
                << s.active << " / " << t.active << ", age " << s.age << " / " << t.age;
        }
        ASSERT_EQ(a.picture, b.picture) << "case " << case_number;
        ASSERT_EQ(a.next_random, b.next_random) << "case " << case_number;
    }

    // The field's frames from one start, three ways: the reference must
    // leave the bits of extended precision (where long double is the x87
    // format), and the frame the build runs those of the reference.
    void expect_frames_agree(const struct field_case& field, const star (&table)[star_count],
                             uint32_t seed, far_ptr picture, int16_t height, int case_number);

    far_ptr buffer_{};
};

struct field_case {
    const char* name;
    void (*extended)();
    void (*reference)();
    void (*frame)();
};

const field_case fields[] = {
    {"flight", flight_frame_extended, move_stars_reference, move_stars},
    {"orbit", orbit_frame_extended, move_orbit_stars_reference, move_orbit_stars}};

void star_frames_test::expect_frames_agree(const field_case& field, const star (&table)[star_count],
                                           uint32_t seed, far_ptr picture, int16_t height,
                                           int case_number) {
    frames_result reference = run(field.reference, table, seed, picture, height, 3);
    if (LDBL_MANT_DIG == 64) {
        frames_result extended = run(field.extended, table, seed, picture, height, 3);
        expect_same(extended, reference, true, case_number);
    }
    frames_result frame = run(field.frame, table, seed, picture, height, 3);
    expect_same(reference, frame, false, case_number);
}

TEST_F(star_frames_test, the_frame_and_its_reference_leave_the_bits_of_extended_precision) {
    field_source source(1996);
    const int16_t heights[] = {200, 150, 1, 0, -3, 250};
    for (const field_case& field : fields) {
        SCOPED_TRACE(field.name);
        for (int n = 0; n < 3000; ++n) {
            star table[star_count];
            uint32_t seed = source.set_up_frames(table);
            bool no_buffer = n % 11 == 0;
            far_ptr picture = no_buffer ? far_null : buffer_;
            int16_t height = n % 7 == 0 ? heights[n / 7 % std::size(heights)] : 200;
            expect_frames_agree(field, table, seed, picture, height, n);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// In mode 13h the picture can be the screen itself: the frame then plots
// through plot_star, which reaches the adapter byte by byte.
TEST_F(star_frames_test,
       on_the_screen_the_frame_and_its_reference_leave_the_bits_of_extended_precision) {
    set_video_mode(video_mode_320x200x256);
    field_source source(1997);
    int lit = 0;
    for (const field_case& field : fields) {
        SCOPED_TRACE(field.name);
        for (int n = 0; n < 40; ++n) {
            star table[star_count];
            uint32_t seed = source.set_up_frames(table);
            const far_ptr screen{0xa000, 0};
            expect_frames_agree(field, table, seed, screen, 200, n);
            if (HasFatalFailure()) {
                return;
            }
            for (uint8_t p : run(field.frame, table, seed, screen, 200, 3).picture) {
                lit += p != 0;
            }
        }
    }
    EXPECT_GT(lit, 0);  // the stars reached the screen
}

}  // namespace
