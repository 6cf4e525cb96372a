#pragma once
// The frame memory of the graphics library: the pointer through which
// drawing reaches video memory, the off-screen double buffer, and the pages
// of the unchained mode. One byte per pixel, 320 bytes a line, pixel (x, y)
// at byte y * 320 + x.

#include <cstdint>

#include "platform/far_ptr.h"

constexpr int16_t screen_width = 320;

// Where every routine that draws to video memory draws; select_draw_page
// moves it between the two pages.
extern far_ptr video_buffer;
// The same memory seen as 16-bit words; used only by draw_h_line_words.
extern far_ptr video_buffer_words;
// The off-screen frame, null until create_double_buffer.
extern far_ptr double_buffer;
extern int16_t double_buffer_height;
extern uint16_t double_buffer_words;
extern int16_t screen_height;
extern uint16_t screen_words;
extern far_ptr draw_page_0;
extern far_ptr draw_page_1;
