/*
 * Turns key and stick state into turns of the model, and takes those turns back after the frame.
 * Left and right each drive roll and yaw together, while up and down drive pitch; a group without
 * input brings its angles back towards level. The undo reads the same angles, so it must run
 * before the next control step changes them.
 */
#include "demos/flight/flight_controls.h"

#include "demos/flight/turning.h"
#include "demos/scene.h"
#include "engine/rotation.h"
#include "input/joystick.h"
#include "input/keyboard.h"

int16_t joystick_off = 0;
uint16_t joy_dead_x = 0;
uint16_t joy_dead_y = 0;

namespace {

constexpr int key_left = 75;
constexpr int key_right = 77;
constexpr int key_up = 72;
constexpr int key_down = 80;

// Every comparison with the stick is unsigned 16-bit, and its sums and
// differences wrap at 16 bits.
uint16_t plus(uint16_t a, uint16_t b) {
    // The operands are promoted to int, so the cast is what makes the sum wrap: 65530 + 10 gives
    // 4.
    return static_cast<uint16_t>(a + b);
}
uint16_t minus(uint16_t a, uint16_t b) {
    return static_cast<uint16_t>(a - b);
}

bool stick_left(uint16_t x) {
    // The comparison below is strict, so a floor of 0 lets a reading of 1 count as left when the
    // calibrated minimum is 1.
    uint16_t floor = joystick_1.min_x == 1 ? 0 : 1;
    return x > floor && x < minus(joystick_1.center_x, joy_dead_x);
}

bool stick_right(uint16_t x) {
    // The right side uses a third of the dead zone: with centre 500 and dead zone 80, left starts
    // below 420 but right above 526.
    return x < plus(joystick_1.max_x, 20) &&
           x > plus(joystick_1.center_x, static_cast<uint16_t>(joy_dead_x / 3));
}

// Each comparison takes a reading of its own, as the stick is read afresh.
bool stick_down() {
    return joystick_axis(joystick_1_y) < plus(joystick_1.max_y, 10) &&
           joystick_axis(joystick_1_y) > plus(joystick_1.center_y, joy_dead_y);
}

bool stick_up() {
    uint16_t floor = joystick_1.min_y == 10 ? 0 : 1;
    return joystick_axis(joystick_1_y) > floor &&
           joystick_axis(joystick_1_y) < minus(joystick_1.center_y, joy_dead_y);
}

}  // namespace

void flight_controls() {
    bool stick = joystick_off == 0;
    // One x reading serves both the left and the right test.
    uint16_t x = stick ? joystick_axis(joystick_1_x) : 0;

    if (key_table[key_left] != 0 || (stick && stick_left(x))) {
        roll_left();
        yaw_left();
    } else if (key_table[key_right] != 0 || (stick && stick_right(x))) {
        roll_right();
        yaw_right();
    } else {
        if (!angle_level(flight_roll)) {
            level_roll();
        }
        if (!angle_level(flight_yaw)) {
            level_yaw();
        }
    }

    if (key_table[key_down] != 0 || (stick && stick_down())) {
        pitch_down();
    } else if (key_table[key_up] != 0 || (stick && stick_up())) {
        pitch_up();
    } else if (!angle_level(flight_pitch)) {
        level_pitch();
    }
}

void undo_flight_turn() {
    // Each angle is completed to a full turn: 10 becomes 350.
    rotate_object(&demo_object, static_cast<int16_t>(360 - flight_pitch),
                  static_cast<int16_t>(360 - flight_yaw), static_cast<int16_t>(360 - flight_roll));
}
