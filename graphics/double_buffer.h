#pragma once
// The off-screen double buffer: made once at start-up, cleared and copied
// to the screen every frame.

#include <cstdint>

#include "platform/far_ptr.h"

// Allocates num_lines + 1 lines (one spare) and zeroes num_lines of them.
// 1 on success, 0 when the far heap cannot give the buffer (also for more
// than 203 lines, which no longer fit a segment). Sets double_buffer,
// double_buffer_height and double_buffer_words; call once at start-up,
// pass 200 for a whole screen.
int16_t create_double_buffer(int16_t num_lines);
// Releases the buffer and sets double_buffer to null; call before the
// program ends.
void delete_double_buffer();
// Fills double_buffer_height lines with the colour.
void fill_double_buffer(int16_t color);
// Fills the first 64000 bytes with the colour, 32 bits at a time; called at
// the start of every frame.
void clear_double_buffer(int16_t color);
// Copies the first 64000 bytes to video_buffer + row * 320; called at the end
// of every frame.
void show_double_buffer(int16_t row);
// Copies double_buffer_words words from source to video_buffer.
void copy_buffer_to_video(far_ptr source);
