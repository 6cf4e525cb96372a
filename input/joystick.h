#pragma once
// The two analogue joysticks of the game port: timed axis reads and button
// reads at port 201h, the same through the BIOS joystick service, a presence
// test, and the swirl calibration. flight's start-up dialogue and control
// step call these; orbit has no joystick.

#include <cstdint>

// Extremes and rest position of one stick, in axis counts.
struct joystick_limits {
    uint16_t min_x;     // far left
    uint16_t max_x;     // far right
    uint16_t min_y;     // far up
    uint16_t max_y;     // far down
    uint16_t center_x;  // at rest, across
    uint16_t center_y;  // at rest, down
};

extern joystick_limits joystick_1;  // stick A
extern joystick_limits joystick_2;  // stick B

// Axis codes: the axis's bit at the game port.
constexpr uint8_t joystick_1_x = 0x01;  // stick A across
constexpr uint8_t joystick_1_y = 0x02;  // stick A down
constexpr uint8_t joystick_2_x = 0x04;  // stick B across
constexpr uint8_t joystick_2_y = 0x08;  // stick B down

// Button masks.
constexpr uint8_t joystick_1_button_1 = 0x10;  // stick A, first button
constexpr uint8_t joystick_1_button_2 = 0x20;  // stick A, second button
constexpr uint8_t joystick_2_button_1 = 0x40;  // stick B, first button
constexpr uint8_t joystick_2_button_2 = 0x80;  // stick B, second button
constexpr uint8_t joystick_1_buttons = 0x30;   // both of stick A
constexpr uint8_t joystick_2_buttons = 0xc0;   // both of stick B

// The buttons of `mask` that are pressed now (a set bit is a pressed button).
uint16_t joystick_buttons(uint8_t mask);
// Timed read of one axis at the port, with interrupts off: the number of
// port reads until its timer ended, 0 when it did not end in 65536 reads.
uint16_t joystick_axis(uint8_t axis_code);
// One axis position from the BIOS (0 for a code that names no axis).
uint16_t joystick_bios_axis(uint8_t axis_code);
// The buttons of `mask` that the BIOS reports pressed.
uint16_t joystick_bios_buttons(uint8_t mask);
// Sum of the stick's two BIOS axis readings: 0 when stick 1 (or, for any
// other number, stick 2) is absent.
uint16_t joystick_present(int16_t stick);
// Widens `limits` to take in the sample (x, y), each extreme tested on its
// own, so that a first sample sets both. The stick-1 calibrations (the swirl
// here, flight's corners) call it at every sample.
void widen_joystick_limits(joystick_limits* limits, uint16_t x, uint16_t y);
// Records the extremes and the rest position of stick 1 or 2 while the user
// swirls it and then presses fire, then waits for a key.
void calibrate_joystick_swirl(int16_t stick);
