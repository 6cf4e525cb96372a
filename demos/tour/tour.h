#pragma once
// The toolkit tour: a program that shows a new user what the 2D toolkit
// does, one step a key. Each step draws into the double buffer and shows it
// once a frame, so the tour runs at the display's pace in a window and by
// frame count under a script.

#include <cstdint>

#include "graphics/palette_registers.h"
#include "graphics/pcx.h"

// What the steps share: the backdrop and sprite sheet pictures (one
// palette for both) and the palette as a record for write_palette.
struct tour_assets {
    pcx_picture backdrop;
    pcx_picture sheet;
    palette colors;
};

// The keys a step listens for between frames.
constexpr int16_t tour_no_key = 0;
constexpr int16_t tour_next = 1;
constexpr int16_t tour_quit = 2;

// The program's entry: 0 after the last step or Esc, 1 when its pictures
// cannot be read.
int tour_main();

// One frame: the double buffer to the screen; then the key waiting, if any.
int16_t tour_show_frame();
// The backdrop into the double buffer, under a caption box of up to four
// lines at the top and a hint at the bottom.
void tour_backdrop(const tour_assets* assets, const char* const* lines, int16_t count);
// Lines y1 to y2, columns x1 to x2 of the double buffer in the colour.
void tour_fill_db(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color);

// The steps, in the order the tour takes them. Each returns tour_next or
// tour_quit.
int16_t tour_picture_step(const tour_assets* assets);
int16_t tour_sprites_step(const tour_assets* assets);
int16_t tour_text_step(const tour_assets* assets);
int16_t tour_mouse_step(const tour_assets* assets);
int16_t tour_transitions_step(const tour_assets* assets);
int16_t tour_pages_step(const tour_assets* assets);
