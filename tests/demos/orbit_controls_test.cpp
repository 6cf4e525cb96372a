/*
 * Holds keys down by writing key_table directly and checks how orbit_controls moves the camera,
 * one call standing for one frame. Each call with a key held turns orbit_angle by 2 degrees and
 * view_angle_y by 2 the other way, and view_point follows on a circle of radius 300. The trig
 * tables must be built first, because the position is taken from them.
 */
#include "demos/orbit/orbit_controls.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/trig.h"
#include "input/keyboard.h"
#include "platform/machine.h"

namespace {

// Scan codes of the arrow keys, used as indexes into key_table.
constexpr int key_left = 75;
constexpr int key_right = 77;

class orbit_controls_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        build_trig_tables();
        for (auto& key : key_table) {
            key = 0;
        }
        // At 270 degrees the cosine is 0 and the sine -1, which puts the camera at z = -300, in
        // step with view_point below.
        orbit_angle = 270;
        view_angle_y = 0;
        view_point = {0.0f, 0.0f, -300.0f, 1.0f};
    }
};

struct orbit_step {
    int orbit;
    int heading;
};

// Holds one key throughout and compares at the listed frames, which must be in rising order
// because the count only goes forward.
void expect_run(int key, const std::vector<std::pair<int, orbit_step>>& expected) {
    key_table[key] = 1;
    int frame = 0;
    for (const auto& [at, step] : expected) {
        while (frame < at) {
            orbit_controls();
            ++frame;
        }
        EXPECT_EQ(orbit_angle, step.orbit) << "frame " << frame;
        EXPECT_EQ(view_angle_y, step.heading) << "frame " << frame;
        // The two angles always add up to 270, give or take full turns: 272 + 358 = 630, and 630 %
        // 360 = 270.
        EXPECT_EQ((view_angle_y + orbit_angle) % 360, 270 % 360);
    }
}

// 270 + 45 * 2 = 360 is stored as 0, while the falling heading reaches 0 at frame 180 and is
// stored as 360.
TEST_F(orbit_controls_test, right_held_from_the_start) {
    expect_run(key_right, {{1, {272, 358}},
                           {2, {274, 356}},
                           {44, {358, 272}},
                           {45, {0, 270}},  // 360 wraps to 0
                           {46, {2, 268}},
                           {179, {268, 2}},
                           {180, {270, 360}},  // 0 wraps to 360
                           {181, {272, 358}}});
}

TEST_F(orbit_controls_test, left_held_from_the_start) {
    expect_run(key_left, {{1, {268, 2}},
                          {134, {2, 268}},
                          {135, {360, 270}},
                          {136, {358, 272}},
                          {179, {272, 358}},
                          {180, {270, 0}},
                          {181, {268, 2}}});
}

TEST_F(orbit_controls_test, right_wins_over_left) {
    key_table[key_left] = 1;
    key_table[key_right] = 1;
    orbit_controls();
    EXPECT_EQ(orbit_angle, 272);
    EXPECT_EQ(view_angle_y, 358);
}

TEST_F(orbit_controls_test, the_camera_moves_round_the_circle) {
    key_table[key_right] = 1;
    orbit_controls();
    // 300 * cos(272 degrees) = 10.47.
    EXPECT_NEAR(view_point.x, 10.47, 0.01);
    EXPECT_EQ(view_point.y, 0.0f);
    EXPECT_NEAR(view_point.z, -299.8, 0.05);
    EXPECT_EQ(view_point.x, cos_table[272] * 300.0f);
    EXPECT_EQ(view_point.w, 1.0f);
    // Counts from 1 because one step is already done: 45 steps of 2 degrees end at angle 0, where
    // x is 300 and z is 0.
    for (int frame = 1; frame < 45; ++frame) {
        orbit_controls();  // a quarter of the way round
    }
    EXPECT_NEAR(view_point.x, 300.0, 0.01);
    EXPECT_NEAR(view_point.z, 0.0, 0.01);
}

TEST_F(orbit_controls_test, with_no_key_the_camera_stays) {
    orbit_controls();
    EXPECT_EQ(orbit_angle, 270);
    EXPECT_EQ(view_angle_y, 0);
    EXPECT_EQ(view_point.x, 0.0f);
    EXPECT_EQ(view_point.z, -300.0f);
}

}  // namespace
