/*
 * Settles before the run whether the stick is used, and measures its range if so. The answer and
 * the presence test together decide joystick_off, which the control step reads each frame.
 * Calibration fills the limits in joystick_1, then derives the centre and dead zones from them.
 */
#include "demos/flight/joystick_dialogue.h"

#include <cstdint>
#include <cstdio>

#include "demos/flight/flight_controls.h"
#include "input/clock.h"
#include "input/joystick.h"
#include "platform/interrupts.h"
#include "platform/pc_map.h"

namespace {

constexpr int16_t no_joystick_pause = 40;
constexpr int16_t between_corners_pause = 4;

uint8_t console_key(uint8_t function) {
    // The DOS call does not go through stdio, so a prompt still in the buffer would not show
    // before the wait for a key.
    std::fflush(stdout);
    cpu_regs regs;
    regs.ax = make_word(function, 0);
    int86(dos_vector, &regs, &regs);
    return low_byte(regs.ax);
}

// Either button of stick 1 ends a phase, whichever the prompt names.
void sample_until_fire() {
    while (joystick_buttons(joystick_1_buttons) == 0) {
        uint16_t x = joystick_axis(joystick_1_x);
        uint16_t y = joystick_axis(joystick_1_y);
        widen_joystick_limits(&joystick_1, x, y);
    }
}

}  // namespace

void ask_joystick() {
    std::printf("\nDo you wish to use a joystick?");
    uint8_t answer = console_key(dos_input_with_echo);
    // The port is tested whatever the answer was, so a refusal without a stick also brings the
    // message and the pause.
    if (joystick_present(1) == 0) {
        std::printf("\nNo Joystick Detected in Port #1");
        std::fflush(stdout);
        joystick_off = 1;
        wait_ticks(no_joystick_pause);
    }
    if ((answer == 'y' || answer == 'Y') && joystick_off == 0) {
        calibrate_joystick_corners();
    } else {
        joystick_off = 1;
    }
}

void calibrate_joystick_corners() {
    joystick_limits& j = joystick_1;
    std::printf("\nCalibrating Joystick #1:");
    // The limits start inside out, maximum below minimum, so that real readings can replace both.
    j.max_x = 0;
    j.max_y = 0;
    j.min_x = 10000;
    j.min_y = 10000;
    std::printf("\nPush the joystick to the UPPER LEFT corner and press button A:");
    std::fflush(stdout);
    sample_until_fire();
    // Sampling stops as soon as a button is down, so without time to let go the second corner
    // could end before taking a reading.
    wait_ticks(between_corners_pause);
    std::printf("\nPush the joystick to the LOWER RIGHT corner and press button B:");
    std::fflush(stdout);
    sample_until_fire();
    // With limits of 100 and 900 the centre is 500 and the dead zone 800 / 10 = 80.
    j.center_x = static_cast<uint16_t>(static_cast<uint16_t>(j.min_x + j.max_x) >> 1);
    j.center_y = static_cast<uint16_t>(static_cast<uint16_t>(j.min_y + j.max_y) >> 1);
    joy_dead_x = static_cast<uint16_t>(static_cast<uint16_t>(j.max_x - j.min_x) / 10);
    joy_dead_y = joy_dead_x;
    std::printf("\nCalibration Complete...hit any key to continue.");
    console_key(dos_input_without_echo);
}
