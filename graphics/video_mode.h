#pragma once
// Switching the display mode through the video BIOS.

#include <cstdint>

constexpr int16_t video_mode_320x200x256 = 0x13;  // mode 13h: 320 x 200, 256 colours
constexpr int16_t video_mode_text_80x25 = 0x03;   // text mode 3: 80 x 25 cells

// Called at start-up with 13h and before exit with 3; the low byte is the
// BIOS mode number.
void set_video_mode(int16_t mode);
