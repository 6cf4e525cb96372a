#pragma once
// Horizontal and vertical lines and filled rectangles in video_buffer, for
// applications and the screen transitions. The two ends of a run come first,
// the fixed coordinate third. Nothing is clipped; bytes whose 16-bit address
// falls outside video memory's window are not stored.

#include <cstdint>

// Pixels x1 to x2 of line y, both ends included, in either order.
void draw_h_line(int16_t x1, int16_t x2, int16_t y, int16_t color);
// The same through video_buffer_words, two pixels per 16-bit store; pixels
// outside x1..x2 keep their values even when they share a word with an end.
void draw_h_line_words(int16_t x1, int16_t x2, int16_t y, int16_t color);
// Lines y1 to y2 of column x, both ends included, in either order.
void draw_v_line(int16_t y1, int16_t y2, int16_t x, int16_t color);
// Lines y1 to y2, columns x1 to x2; the corners are not reordered (nothing is
// drawn when y1 > y2 or x1 > x2).
void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color);
