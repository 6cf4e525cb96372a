#pragma once
// flight's control step and its undo. The shell runs flight_controls at
// step F4 of every frame, after the stars and before the 3D steps, and
// undo_flight_turn at step F13, after the frame has been shown.

#include <cstdint>

// 1 when the joystick is not read: decided once by ask_joystick.
extern int16_t joystick_off;
// Dead zones about the calibrated centre; both come from the x range.
extern uint16_t joy_dead_x;
extern uint16_t joy_dead_y;

// Reads the arrow keys (and the stick, when in use) and turns the model:
// the first matching row of the horizontal group and of the vertical group.
void flight_controls();
// Turns the model back to its rest orientation, the frame's three turns in
// the reverse order.
void undo_flight_turn();
