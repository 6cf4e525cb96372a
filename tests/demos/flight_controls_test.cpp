#include "demos/flight/flight_controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "demos/flight/turning.h"
#include "demos/scene.h"
#include "demos/star_field.h"
#include "engine/trig.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "platform/device.h"
#include "platform/machine.h"

namespace {

constexpr int key_up = 72;
constexpr int key_left = 75;
constexpr int key_right = 77;
constexpr int key_down = 80;

class flight_controls_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        build_trig_tables();
        flight_pitch = flight_yaw = flight_roll = 0;
        drift_angle_x = drift_angle_y = 270;
        drift_x = drift_y = 0;
        joystick_off = 1;
        joy_dead_x = joy_dead_y = 0;
        joystick_1 = joystick_limits{};
        for (auto& key : key_table) {
            key = 0;
        }
        demo_object = object_3d{};
        demo_object.num_vertices = 2;
        demo_object.vertices_local[0] = {10, 20, 30, 1};
        demo_object.vertices_local[1] = {-40, 5, 60, 1};
    }
    // The stick as the corner calibration leaves it for this game port:
    // extremes 24 and 1124, centre 574, dead zones 110.
    void use_stick() {
        pc::joystick_connect(1, true);
        joystick_off = 0;
        joystick_1 = {24, 1124, 24, 1124, 574, 574};
        joy_dead_x = joy_dead_y = 110;
    }
    bool model_unmoved() const {
        return demo_object.vertices_local[0].x == 10 && demo_object.vertices_local[0].y == 20 &&
               demo_object.vertices_local[0].z == 30 && demo_object.vertices_local[1].x == -40;
    }
};

struct attitude {
    int pitch, yaw, roll;
};

TEST_F(flight_controls_test, keys_choose_the_first_matching_row) {
    struct keys_case {
        bool left, right, up, down;
        attitude after;
    };
    const keys_case table[] = {
        {false, true, false, false, {0, 3, 357}}, {true, false, false, false, {0, 357, 3}},
        {true, true, false, false, {0, 357, 3}},  // Left wins over Right
        {false, false, true, false, {4, 0, 0}},   {false, false, false, true, {356, 0, 0}},
        {false, false, true, true, {356, 0, 0}},  // Down wins over Up
        {true, true, true, true, {356, 357, 3}},  {false, false, false, false, {0, 0, 0}},
    };
    for (const keys_case& c : table) {
        SetUp();
        key_table[key_left] = c.left;
        key_table[key_right] = c.right;
        key_table[key_up] = c.up;
        key_table[key_down] = c.down;
        flight_controls();
        EXPECT_EQ(flight_pitch, c.after.pitch);
        EXPECT_EQ(flight_yaw, c.after.yaw);
        EXPECT_EQ(flight_roll, c.after.roll);
    }
}

TEST_F(flight_controls_test, the_stick_fires_the_groups_by_its_position) {
    struct stick_case {
        const char* name;
        double x, y;
        attitude after;
    };
    const stick_case table[] = {
        {"left", -1.0, 0.0, {0, 357, 3}},
        {"right", 1.0, 0.0, {0, 3, 357}},
        {"up", 0.0, -1.0, {4, 0, 0}},
        {"down", 0.0, 1.0, {356, 0, 0}},
        {"up left", -0.8, -0.8, {4, 357, 3}},
        {"centre", 0.0, 0.0, {0, 0, 0}},
        // Inside the dead zones: the right one is a third as wide as the left.
        {"a little left", -0.19, 0.0, {0, 0, 0}},
        {"a little right", 0.08, 0.0, {0, 3, 357}},
        {"a little up", 0.0, -0.19, {0, 0, 0}},
        {"a little down", 0.0, 0.19, {0, 0, 0}},
    };
    for (const stick_case& c : table) {
        SetUp();
        use_stick();
        pc::joystick_axes(1, c.x, c.y);
        flight_controls();
        EXPECT_EQ(flight_pitch, c.after.pitch) << c.name;
        EXPECT_EQ(flight_yaw, c.after.yaw) << c.name;
        EXPECT_EQ(flight_roll, c.after.roll) << c.name;
    }
}

// A game port that gives each timed read the count the test chose: every
// write to the port starts the next reading of the list, whose axis bit then
// stays 1 for count - 1 reads (a count of 0 never ends). The other axis bits
// read 0 at once, so a read of the wrong axis gets a count of 1.
struct reading {
    uint8_t axis;
    uint16_t count;
};
reading x_reads(uint16_t count) {
    return {0x01, count};
}
reading y_reads(uint16_t count) {
    return {0x02, count};
}

std::deque<reading> port_readings;
reading port_now{};
int32_t port_left = 0;
int port_writes = 0;

uint8_t scripted_port_read(uint16_t) {
    if (port_left == 0) {
        return 0xf0;
    }
    if (port_left > 0) {
        --port_left;
    }
    return static_cast<uint8_t>(0xf0 | port_now.axis);
}

void scripted_port_write(uint16_t, uint8_t) {
    ++port_writes;
    port_now = {};
    if (!port_readings.empty()) {
        port_now = port_readings.front();
        port_readings.pop_front();
    }
    port_left = port_now.count == 0 ? -1 : port_now.count - 1;
}

struct calibration {
    joystick_limits limits;
    uint16_t dead;
};
// The stick as calibrated above, and as a calibration that took no sample
// leaves it (extremes 10000 and 0, centre 5000, dead zones wrapped to 5553).
constexpr calibration calibrated{{24, 1124, 24, 1124, 574, 574}, 110};
constexpr calibration no_samples{{10000, 0, 10000, 0, 5000, 5000}, 5553};

struct held_keys {
    bool left, up, down;
};
constexpr held_keys no_keys{false, false, false};

struct readings_case {
    const char* name;
    held_keys keys;
    calibration stick;
    std::vector<reading> readings;  // all of them, in the order they are taken
    attitude after;
};

TEST_F(flight_controls_test, each_comparison_takes_the_readings_it_names_in_order) {
    // Left fires between 1 and 464, right between 610 and 1144; down needs a
    // reading below 1134 and then one above 684, up one above 1 and then one
    // below 464.
    const readings_case table[] = {
        {"centre",
         no_keys,
         calibrated,
         {x_reads(574), y_reads(574), y_reads(574), y_reads(574), y_reads(574)},
         {0, 0, 0}},
        {"left edge",
         no_keys,
         calibrated,
         {x_reads(463), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 357, 3}},
        {"inside left",
         no_keys,
         calibrated,
         {x_reads(464), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 0, 0}},
        {"right edge",
         no_keys,
         calibrated,
         {x_reads(611), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 3, 357}},
        {"inside right",
         no_keys,
         calibrated,
         {x_reads(610), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 0, 0}},
        {"beyond right",
         no_keys,
         calibrated,
         {x_reads(1144), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 0, 0}},
        {"down by its second reading",
         no_keys,
         calibrated,
         {x_reads(574), y_reads(1133), y_reads(685)},
         {356, 0, 0}},
        {"down needs both",
         no_keys,
         calibrated,
         {x_reads(574), y_reads(1133), y_reads(684), y_reads(574), y_reads(574)},
         {0, 0, 0}},
        {"too far down takes no second reading",
         no_keys,
         calibrated,
         {x_reads(574), y_reads(1134), y_reads(300), y_reads(100)},
         {4, 0, 0}},
        {"up by its second reading",
         no_keys,
         calibrated,
         {x_reads(574), y_reads(1134), y_reads(900), y_reads(463)},
         {4, 0, 0}},
        {"up needs both",
         no_keys,
         calibrated,
         {x_reads(574), y_reads(1134), y_reads(300), y_reads(464)},
         {0, 0, 0}},
        {"up after down's readings",
         no_keys,
         calibrated,
         {x_reads(574), y_reads(600), y_reads(600), y_reads(300), y_reads(300)},
         {4, 0, 0}},
        // Counts above 32767 are large ones: the comparisons are unsigned.
        {"a count above 32767",
         no_keys,
         {{24, 50000, 24, 1124, 574, 574}, 110},
         {x_reads(40000), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 3, 357}},
        // A key that is down spares the readings of its own row, not those of
        // the rows before it; the x reading is always taken.
        {"left key",
         {true, false, false},
         calibrated,
         {x_reads(1000), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 357, 3}},
        {"down key", {false, false, true}, calibrated, {x_reads(574)}, {356, 0, 0}},
        {"up key",
         {false, true, false},
         calibrated,
         {x_reads(574), y_reads(600), y_reads(600)},
         {4, 0, 0}},
        {"up key after a first reading",
         {false, true, false},
         calibrated,
         {x_reads(574), y_reads(2000)},
         {4, 0, 0}},
        // The lowest reading that counts is 2, or 1 when the calibration saw
        // 1 as the smallest x (or 10 as the smallest y).
        {"x of 1",
         no_keys,
         {{2, 1124, 24, 1124, 574, 574}, 110},
         {x_reads(1), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 0, 0}},
        {"x of 1 when min_x is 1",
         no_keys,
         {{1, 1124, 24, 1124, 574, 574}, 110},
         {x_reads(1), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 357, 3}},
        {"y of 1",
         no_keys,
         {{1, 1124, 11, 1124, 574, 574}, 110},
         {x_reads(574), y_reads(1), y_reads(1), y_reads(1)},
         {0, 0, 0}},
        {"y of 1 when min_y is 10",
         no_keys,
         {{24, 1124, 10, 1124, 574, 574}, 110},
         {x_reads(574), y_reads(1), y_reads(1), y_reads(1), y_reads(1)},
         {4, 0, 0}},
        // Sums and differences wrap at 16 bits.
        {"no samples: left and up everywhere",
         no_keys,
         no_samples,
         {x_reads(574), y_reads(574), y_reads(574), y_reads(574)},
         {4, 357, 3}},
        {"a right limit that wraps",
         no_keys,
         {{24, 65530, 24, 1124, 574, 574}, 0},
         {x_reads(1000), y_reads(2000), y_reads(2000), y_reads(2000)},
         {0, 0, 0}},
    };
    for (const readings_case& c : table) {
        SetUp();
        joystick_off = 0;
        joystick_1 = c.stick.limits;
        joy_dead_x = joy_dead_y = c.stick.dead;
        key_table[key_left] = c.keys.left;
        key_table[key_up] = c.keys.up;
        key_table[key_down] = c.keys.down;
        pc::register_ports(0x201, 0x201, scripted_port_read, scripted_port_write);
        port_readings.assign(c.readings.begin(), c.readings.end());
        port_writes = 0;
        flight_controls();
        EXPECT_EQ(port_writes, static_cast<int>(c.readings.size())) << c.name;
        EXPECT_EQ(flight_pitch, c.after.pitch) << c.name;
        EXPECT_EQ(flight_yaw, c.after.yaw) << c.name;
        EXPECT_EQ(flight_roll, c.after.roll) << c.name;
    }
}

TEST_F(flight_controls_test, a_zero_reading_fires_nothing) {
    use_stick();
    pc::joystick_connect(1, false);  // unplugged after calibration
    flight_controls();
    EXPECT_EQ(flight_pitch, 0);
    EXPECT_EQ(flight_yaw, 0);
    EXPECT_EQ(flight_roll, 0);
    EXPECT_TRUE(model_unmoved());
}

TEST_F(flight_controls_test, the_stick_is_not_read_when_off) {
    pc::joystick_connect(1, true);
    pc::joystick_axes(1, 1.0, 1.0);
    joystick_1 = {24, 1124, 24, 1124, 574, 574};
    joy_dead_x = joy_dead_y = 110;
    flight_controls();
    EXPECT_EQ(flight_yaw, 0);
    EXPECT_EQ(flight_pitch, 0);
}

TEST_F(flight_controls_test, released_at_the_centre_the_model_levels_out) {
    use_stick();
    pc::joystick_axes(1, 1.0, -1.0);
    for (int frame = 0; frame < 12; ++frame) {
        flight_controls();
    }
    EXPECT_EQ(flight_yaw, 30);
    EXPECT_EQ(flight_pitch, 40);
    pc::joystick_axes(1, 0.0, 0.0);
    for (int frame = 0; frame < 12; ++frame) {
        flight_controls();
    }
    EXPECT_EQ(flight_yaw, 360);
    EXPECT_EQ(flight_roll, 0);
    EXPECT_EQ(flight_pitch, 360);
    EXPECT_EQ(drift_x, 0);
    EXPECT_EQ(drift_y, 0);
}

TEST_F(flight_controls_test, a_turned_frame_is_undone) {
    key_table[key_right] = 1;
    key_table[key_up] = 1;
    // The tables are built with 3.14159 for pi, so a turn by a and one by
    // 360 - a differ from inverses by some 5e-6 radians.
    for (int frame = 0; frame < 5; ++frame) {
        flight_controls();
        undo_flight_turn();
        EXPECT_NEAR(demo_object.vertices_local[0].x, 10, 5e-3);
        EXPECT_NEAR(demo_object.vertices_local[0].y, 20, 5e-3);
        EXPECT_NEAR(demo_object.vertices_local[1].z, 60, 5e-3);
    }
}

TEST_F(flight_controls_test, at_rest_the_model_turns_slowly_by_sin_360) {
    // All three angles at 0 are undone with 360 degrees each, which is not
    // quite the identity.
    flight_controls();
    undo_flight_turn();
    const point_3d& v = demo_object.vertices_local[0];
    EXPECT_FALSE(model_unmoved());
    EXPECT_NEAR(v.x, 10, 1e-3);
    float s = sin_table[360];
    // About x, then y, then z by the tiny angle s, to first order.
    EXPECT_NEAR(v.x - 10, 10 * s, 1e-5);
    EXPECT_NEAR(v.y - 20, -20 * s, 1e-5);
    EXPECT_NEAR(v.z - 30, 10 * s, 1e-5);
}

TEST_F(flight_controls_test, angles_resting_at_360_are_undone_with_nothing) {
    flight_pitch = flight_yaw = flight_roll = 360;
    flight_controls();
    undo_flight_turn();
    EXPECT_TRUE(model_unmoved());
}

}  // namespace
