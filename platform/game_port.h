#pragma once
// The game port card as the BIOS joystick service sees it: the same four
// resistive axes and four buttons that port 201h shows. Only platform/
// includes this.

#include <cstdint>

#include "platform/pc_map.h"

namespace pc {

constexpr int game_port_axes = 4;  // stick A x, A y, B x, B y: port bits 0-3

// The number of port reads, counted from the write that starts the timers,
// up to and including the first read that shows the axis's bit clear; 0 for
// an axis whose stick is absent (its timer never ends).
uint16_t game_port_axis_count(int axis);
// Bits 4-7 of the port: buttons A1, A2, B1, B2, each 0 while pressed.
uint8_t game_port_switches();

}  // namespace pc
