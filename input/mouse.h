#pragma once
// The mouse, through the DOS mouse driver's interrupt 33h: one entry point
// for an application's reset, cursor, position, motion and sensitivity calls.

#include <cstdint>

// Command codes, equal to the driver's function numbers.
constexpr int16_t mouse_reset = 0;         // resets the driver; the cursor hidden, at the centre
constexpr int16_t mouse_show = 1;          // shows the driver's cursor
constexpr int16_t mouse_hide = 2;          // hides it; call before drawing under it
constexpr int16_t mouse_position = 3;      // position and buttons
constexpr int16_t mouse_motion = 11;       // mickeys moved since the last motion read
constexpr int16_t mouse_sensitivity = 26;  // speeds and double-speed threshold

// Issues the driver function `command` and hands its results back:
//   reset:       buttons <- number of buttons; returns the driver's status
//                (-1 when a driver is installed, 0 when none is)
//   show, hide:  returns 1
//   position:    x, y <- position (0..639, 0..199), buttons <- button bits
//                (1 left, 2 right, 4 middle); returns 1
//   motion:      x, y <- mickeys moved since the last motion read; returns 1
//   sensitivity: passes x, y and buttons as horizontal speed, vertical
//                speed and double-speed threshold (0..100); returns 1
// Any other command calls no driver function and returns itself. Only the
// values a command lists are read or written; a null pointer among them is
// skipped.
int16_t mouse_command(int16_t command, int16_t* x, int16_t* y, int16_t* buttons);

// The driver's numbers of the buttons, for mouse_button_pressed.
constexpr int16_t mouse_button_left = 0;    // the left button (bit 1 of the button bits)
constexpr int16_t mouse_button_right = 1;   // the right button (bit 2)
constexpr int16_t mouse_button_middle = 2;  // the middle button (bit 4)

// How many times the button was pressed since the last call for it (or
// since mouse_reset), through the driver's press counter (int 33h function
// 05h), which goes back to 0: a click between two frames is counted even
// when no position read saw the button down. 0 for a button the mouse
// lacks, or with no driver.
int16_t mouse_button_pressed(int16_t button);
