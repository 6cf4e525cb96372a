#pragma once
// The attitude of flight's model and the nine routines that turn it. Each
// routine moves its own angle a step, keeps it within its limits, turns the
// model's local vertices by the new angle about its own axis, and for yaw
// and pitch moves the star drift with it. The angles stay within 0 to the
// limit or 360 minus the limit to 360; 0 and 360 both count as level.

#include <cstdint>

extern int16_t flight_pitch;  // about x, steps of 4, within 40 of level
extern int16_t flight_yaw;    // about y, steps of 3, within 30 of level
extern int16_t flight_roll;   // about z, steps of 3, within 30 of level
// Indices into cos_table from which drift_x and drift_y are made: 270 is no
// drift, 244 and 296 the most either way.
extern int16_t drift_angle_x;
extern int16_t drift_angle_y;

void roll_left();
void roll_right();
void yaw_left();
void yaw_right();
void pitch_up();
void pitch_down();
// Back towards level by one step, from whichever side the angle is on; the
// levelling of yaw and pitch stops the star drift at once.
void level_roll();
void level_yaw();
void level_pitch();

// Whether an attitude angle is level (0 or 360).
inline bool angle_level(int16_t angle) {
    return angle == 0 || angle == 360;
}
