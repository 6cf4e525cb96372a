#pragma once
// Effects that take the picture on the screen away: palette fades, black
// pixels scattered at random or along a diagonal walk, and wipes of black
// lines closing in from the edges (the melt is in melt.h). All work on
// video_buffer and the DAC, run to completion, and pace themselves with
// clock ticks or the vertical retrace; restoring the colours afterwards is
// the caller's business.

#include <cstdint>

#include "graphics/palette_registers.h"

// The kinds of screen_transition; the fades take 20 passes a tick apart.
constexpr int16_t transition_fade_black = 0;    // registers 1 to 254 faded to black
constexpr int16_t transition_fade_white = 1;    // registers 0 to 254 brightened to white
constexpr int16_t transition_none = 2;          // nothing
constexpr int16_t transition_wipe_columns = 3;  // black columns closing in from the sides
constexpr int16_t transition_wipe_rows = 4;     // black lines closing in from top and bottom
constexpr int16_t transition_random_dots = 5;   // black pixels at random, as dissolve_screen

// 30 passes taking 3 from every component of registers 1 to 254 (down to
// 0), 2 ticks apart; registers 0 and 255 are left alone.
void fade_out_palette();
// The DAC's 256 registers brought from what they hold now (black after a
// fade out) to the colours of `target`, in `ticks` even steps a clock tick
// apart, ending on `target` exactly; at once when ticks is 0 or less. The
// counterpart of the fades above, for showing a picture that was drawn in
// the dark: registers 0 and 255 take part too.
void fade_in_palette(const palette* target, int16_t ticks);
// 300001 black pixels at random: the first random number gives the line,
// the second the column.
void dissolve_screen();
// 100000 black pixels along a diagonal walk that blackens all but column 0
// and line 0.
void diagonal_dissolve_screen();
// The effect of `kind`; any other value (compared unsigned) does nothing.
void screen_transition(int16_t kind);
