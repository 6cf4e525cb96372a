#pragma once
// flight's start-up joystick dialogue, in text mode before the keyboard
// handler is installed: asks whether to use a joystick, tests for one, and
// calibrates it from two corners. Run as the first step of flight's start-up.

// Asks, tests stick 1 whatever the answer, and calibrates it on a yes;
// otherwise (or with no stick) sets joystick_off.
void ask_joystick();
// Records stick 1's extremes while it is pushed into the upper left and then
// the lower right corner; the centre lies midway and both dead zones are a
// tenth of the x range.
void calibrate_joystick_corners();
