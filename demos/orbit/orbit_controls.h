#pragma once
// orbit's control step, run by the shell at step F5 of every frame (after
// the Esc test): Left and Right move the camera round a circle of radius
// 300 about the model, 2 degrees a frame, turning its heading with it.

#include <cstdint>

// The camera's place on the circle, an index into the trig tables; 270 is
// the start, straight in front of the model.
extern int16_t orbit_angle;

void orbit_controls();
