#pragma once
// Single pixels at (x, y), the address formed in 16 bits as y * 320 + x from
// the target. Nothing is clipped: a pixel whose address falls outside the
// target buffer is not stored (and reads as 0). The screen transitions are
// built on plot_pixel and get_pixel.

#include <cstdint>

void plot_pixel(int16_t x, int16_t y, int16_t color);     // into video_buffer
void plot_pixel_db(int16_t x, int16_t y, int16_t color);  // into double_buffer
int16_t get_pixel(int16_t x, int16_t y);                  // 0..255 from video_buffer
int16_t get_pixel_db(int16_t x, int16_t y);               // 0..255 from double_buffer
