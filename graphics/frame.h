#pragma once
// The frame memory of the graphics library: the pointer through which
// drawing reaches video memory, the off-screen double buffer, and the pages
// of the unchained mode. One byte per pixel, 320 bytes a line, pixel (x, y)
// at byte y * 320 + x.

#include <cstdint>

#include "platform/far_ptr.h"

// Pixels, and bytes, in a line of every 320-byte-per-line buffer.
constexpr int16_t screen_width = 320;

// Where every routine that draws to video memory draws; select_draw_page
// moves it between the two pages.
extern far_ptr video_buffer;
// The same memory seen as 16-bit words; used only by draw_h_line_words.
extern far_ptr video_buffer_words;
// The off-screen frame, null until create_double_buffer.
extern far_ptr double_buffer;
// Lines of double_buffer, set by create_double_buffer.
extern int16_t double_buffer_height;
// Its size in 16-bit words (double_buffer_height * 160), what
// copy_buffer_to_video copies.
extern uint16_t double_buffer_words;
// Lines of the screen: 200; the clipped buffer sprites clip against it.
extern int16_t screen_height;
// The screen's size in 16-bit words (32000), what show_buffer copies.
extern uint16_t screen_words;
// The two pages of video memory: A000h:0000h, the only one of mode 13h and
// the first of the unchained mode, and A000h:8000h, the second.
extern far_ptr draw_page_0;
extern far_ptr draw_page_1;  // see draw_page_0
