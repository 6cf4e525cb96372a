#pragma once
// Whole-screen operations on video memory.

#include <cstdint>

#include "platform/far_ptr.h"

// Copies screen_words words from source to video_buffer + line * 320.
void show_buffer(far_ptr source, int16_t line);
// Fills the 64000-byte screen at video_buffer with the colour.
void fill_screen(int16_t color);
// Page 0 draws into draw_page_0, any other value into draw_page_1.
void select_draw_page(int16_t page);
