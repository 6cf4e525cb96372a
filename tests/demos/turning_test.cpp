/*
 * Checks flight's turning and levelling routines by calling them as successive frames would and
 * comparing the global angles, drift indices and drifts with worked-out values. The routines take
 * no arguments and work on those globals, so a check depends on the starting state and on the
 * number of calls made before it. Some tests follow one manoeuvre frame by frame; others go
 * through tables of routines, resetting the state before each row. The last looks at the model's
 * vertices instead of the angles.
 */
#include "demos/flight/turning.h"

#include <gtest/gtest.h>

#include <vector>

#include "demos/scene.h"
#include "demos/star_field.h"
#include "engine/trig.h"
#include "platform/machine.h"

namespace {

// Runs before each test, and the table tests also call SetUp themselves, since the fixture runs it
// only once per test while their rows share the same globals.
class turning_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        build_trig_tables();
        flight_pitch = flight_yaw = flight_roll = 0;
        // 270 is the index that goes with a drift of 0. Turning right or up raises it as far as
        // 296, turning left or down lowers it as far as 244.
        drift_angle_x = drift_angle_y = 270;
        drift_x = drift_y = 0;
        demo_object = object_3d{};
    }
};

TEST_F(turning_test, holding_right_from_level) {
    for (int frame = 1; frame <= 40; ++frame) {
        roll_right();
        yaw_right();
        SCOPED_TRACE(frame);
        EXPECT_EQ(flight_yaw, frame < 10 ? 3 * frame : 30);
        EXPECT_EQ(flight_roll, frame < 10 ? 360 - 3 * frame : 330);
        // The index moves one a frame and does not stop with the yaw: yaw reaches 30 at frame 10,
        // while the index climbs on to 296 at frame 26.
        EXPECT_EQ(drift_angle_x, frame < 26 ? 270 + frame : 296);
        // The stars move sideways by drift_x / 36: not before the seventh frame.
        EXPECT_EQ(drift_x / 36 != 0, frame >= 7);
    }
    EXPECT_EQ(drift_x, 131);
}

TEST_F(turning_test, releasing_right_levels_out) {
    for (int frame = 0; frame < 30; ++frame) {
        roll_right();
        yaw_right();
    }
    // Levelling takes 3 degrees a frame from 30 and from 330, so both arrive on the tenth frame.
    // Yaw comes to rest at 360 and roll at 0, two values for the same heading.
    const std::vector<int> yaw = {27, 24, 21, 18, 15, 12, 9, 6, 3, 360, 360, 360};
    const std::vector<int> roll = {333, 336, 339, 342, 345, 348, 351, 354, 357, 0, 0, 0};
    for (std::size_t frame = 0; frame < yaw.size(); ++frame) {
        // The frame's horizontal group with nothing held.
        if (!angle_level(flight_roll)) {
            level_roll();
        }
        if (!angle_level(flight_yaw)) {
            level_yaw();
        }
        SCOPED_TRACE(frame);
        EXPECT_EQ(flight_yaw, yaw[frame]);
        EXPECT_EQ(flight_roll, roll[frame]);
        // Unlike the angles, the drift and its index are back at rest after the first levelling
        // frame.
        EXPECT_EQ(drift_x, 0);
        EXPECT_EQ(drift_angle_x, 270);
    }
}

TEST_F(turning_test, holding_left_up_and_down_stops_at_the_limits) {
    struct hold_case {
        void (*turn)();
        // A pointer, so that the check reads the angle after the turns and not when the table is
        // built.
        const int16_t* angle;
        int first;
        int limit;
    };
    const hold_case table[] = {
        {roll_left, &flight_roll, 3, 30},
        {yaw_left, &flight_yaw, 357, 330},
        {pitch_up, &flight_pitch, 4, 40},
        {pitch_down, &flight_pitch, 356, 320},
    };
    for (const hold_case& c : table) {
        SetUp();
        c.turn();
        EXPECT_EQ(*c.angle, c.first);
        // With the first call this makes 21 turns, 63 degrees at 3 a frame or 84 at 4, well past
        // either limit.
        for (int frame = 0; frame < 20; ++frame) {
            c.turn();
        }
        EXPECT_EQ(*c.angle, c.limit);
    }
}

TEST_F(turning_test, drift_follows_the_table_and_snaps_back) {
    struct drift_case {
        void (*turn)();
        int frames;
        const int16_t* index;
        const int16_t* drift;
        int expected_index;
        int expected_drift;
    };
    // The expected drifts equal 300 times the cosine of the index, cut toward zero: 277 gives
    // 36.56, so 36, and 296 gives 131.5, so 131. The 60-frame rows show that the index holds at
    // its end.
    const drift_case table[] = {
        {yaw_right, 7, &drift_angle_x, &drift_x, 277, 36},
        {yaw_right, 26, &drift_angle_x, &drift_x, 296, 131},
        {yaw_right, 60, &drift_angle_x, &drift_x, 296, 131},
        {yaw_left, 7, &drift_angle_x, &drift_x, 263, -36},
        {yaw_left, 26, &drift_angle_x, &drift_x, 244, -131},
        {yaw_left, 60, &drift_angle_x, &drift_x, 244, -131},
        {pitch_up, 7, &drift_angle_y, &drift_y, 277, 36},
        {pitch_up, 40, &drift_angle_y, &drift_y, 296, 131},
        {pitch_down, 7, &drift_angle_y, &drift_y, 263, -36},
        {pitch_down, 40, &drift_angle_y, &drift_y, 244, -131},
        {level_yaw, 1, &drift_angle_x, &drift_x, 270, 0},
        {level_pitch, 1, &drift_angle_y, &drift_y, 270, 0},
    };
    for (const drift_case& c : table) {
        SetUp();
        drift_x = drift_y = 99;  // the levelling routines recompute it
        for (int frame = 0; frame < c.frames; ++frame) {
            c.turn();
        }
        EXPECT_EQ(*c.index, c.expected_index);
        EXPECT_EQ(*c.drift, c.expected_drift) << c.expected_index;
    }
}

TEST_F(turning_test, each_routine_turns_the_model_about_its_own_axis) {
    demo_object.num_vertices = 1;
    struct axis_case {
        void (*turn)();
        point_3d start;
    };
    // A vertex on the routine's own axis does not move; one off it does.
    const axis_case still[] = {
        {roll_left, {0, 0, 50, 1}}, {yaw_right, {0, 50, 0, 1}}, {pitch_up, {50, 0, 0, 1}}};
    for (const axis_case& c : still) {
        SetUp();
        // SetUp has just replaced the object, so the vertex count must be set again before the
        // turn.
        demo_object.num_vertices = 1;
        demo_object.vertices_local[0] = c.start;
        c.turn();
        EXPECT_EQ(demo_object.vertices_local[0].x, c.start.x);
        EXPECT_EQ(demo_object.vertices_local[0].y, c.start.y);
        EXPECT_EQ(demo_object.vertices_local[0].z, c.start.z);
    }
    SetUp();
    demo_object.num_vertices = 1;
    demo_object.vertices_local[0] = {0, 50, 0, 1};
    roll_left();  // 3 degrees about z
    // The signs fix the direction: (0, 50) goes to about (-2.617, 49.931), from +y toward -x.
    EXPECT_NEAR(demo_object.vertices_local[0].x, -50 * sin_table[3], 1e-4);
    EXPECT_NEAR(demo_object.vertices_local[0].y, 50 * cos_table[3], 1e-4);
}

}  // namespace
