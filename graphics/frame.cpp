/*
 * Defines the globals the drawing routines share; drawing starts on page 0 with no double buffer.
 */
#include "graphics/frame.h"

far_ptr video_buffer{0xa000, 0x0000};
far_ptr video_buffer_words{0xa000, 0x0000};
far_ptr double_buffer = far_null;
int16_t double_buffer_height = 200;
uint16_t double_buffer_words = 32000;
int16_t screen_height = 200;
uint16_t screen_words = 32000;
far_ptr draw_page_0{0xa000, 0x0000};
far_ptr draw_page_1{0xa000, 0x8000};
