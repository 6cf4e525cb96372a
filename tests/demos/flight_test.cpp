// flight run whole with a stick: the dialogue at start-up, the stick's
// control in the frames, the undo after each.

#include "demos/flight/flight.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "demos/flight/flight_controls.h"
#include "demos/flight/turning.h"
#include "input/joystick.h"
#include "platform/machine.h"
#include "tests/graphics/temp_dir.h"
#include "tests/input/scripted_stick_host.h"

namespace {

using test_support::scripted_stick_host;

TEST(flight_test, flies_with_the_calibrated_stick) {
    temp_dir dir;
    char old_dir[4096] = {};
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir(dir.file("").c_str()), 0);

    // The program's state as it starts, whatever ran before in this process.
    flight_pitch = flight_yaw = flight_roll = 0;
    drift_angle_x = drift_angle_y = 270;
    joystick_off = 0;
    scripted_stick_host host;
    pc::power_on(&host);
    pc::joystick_connect(1, true);
    host.typed = "y";
    host.steps = {{100, -1.0, -1.0, false},  {100, -1.0, -1.0, true}, {300, 0.0, 0.0, false},
                  {100, 1.0, 1.0, false},    {100, 1.0, 1.0, true},   {300, 0.0, 0.0, false},
                  {100000, 1.0, -1.0, false}};
    host.start_script();
    int yaw_at_frame_20 = -1;
    host.on_frame = [&](uint32_t count) {
        static const uint8_t esc_make = 0x01;
        if (count == 20) {
            yaw_at_frame_20 = flight_yaw;
            pc::keyboard_bytes(&esc_make, 1);
        }
    };
    testing::internal::CaptureStdout();
    int status = flight_main();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(chdir(old_dir), 0);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("\nDo you wish to use a joystick?y\nCalibrating Joystick #1:", 0), 0u)
        << out;
    EXPECT_NE(out.find("\nCalibration Complete...hit any key to continue."), std::string::npos);
    EXPECT_EQ(out.find("No Joystick"), std::string::npos);
    EXPECT_EQ(joystick_off, 0);
    EXPECT_EQ(joystick_1.center_x, 574);
    EXPECT_EQ(joy_dead_x, 110);
    // Pushed to the upper right: banked and turned right, nose up, at the limits.
    EXPECT_EQ(yaw_at_frame_20, 30);
    EXPECT_EQ(flight_roll, 330);
    EXPECT_EQ(flight_pitch, 40);
}

}  // namespace
