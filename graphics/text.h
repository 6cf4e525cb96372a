#pragma once
// 8 x 8 text from the BIOS character table, into video_buffer or (the _db
// forms) double_buffer. Nothing is clipped and no character is special:
// every byte is drawn as a glyph.

#include <cstdint>

#include "platform/far_ptr.h"

// The BIOS's 8 x 8 glyphs of codes 0 to 127, F000h:FA6Eh: 8 bytes a glyph,
// one per row from the top, bit 7 the leftmost pixel. The code is taken as a
// signed byte, so codes 128 to 255 address the 1024 bytes before the table;
// our BIOS keeps the glyphs of the upper half of the PC character set there.
extern far_ptr rom_font;

// One glyph with its top-left pixel at (x, y): set bits in the colour, the
// others in colour 0, or left as they were when transparent is non-zero.
void draw_char(int16_t x, int16_t y, int16_t code, int16_t color, int16_t transparent);
// draw_char into double_buffer.
void draw_char_db(int16_t x, int16_t y, int16_t code, int16_t color, int16_t transparent);
// Character i of the NUL-terminated text at (x + 8 * i, y). Note the order:
// the colour comes before the text here, after the code in draw_char.
void draw_string(int16_t x, int16_t y, int16_t color, const char* text, int16_t transparent);
// draw_string into double_buffer.
void draw_string_db(int16_t x, int16_t y, int16_t color, const char* text, int16_t transparent);
