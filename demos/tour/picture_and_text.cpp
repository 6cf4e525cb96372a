// The first steps: the picture alone, then text in the BIOS's 8 x 8 glyphs.
#include "demos/tour/tour.h"
#include "graphics/text.h"

namespace {

// Nothing is redrawn between frames: the page composed in the double buffer beforehand is shown
// again until a call returns something other than tour_no_key.
int16_t until_key() {
    for (;;) {
        int16_t key = tour_show_frame();
        if (key != tour_no_key) {
            return key;
        }
    }
}

}  // namespace

int16_t tour_picture_step(const tour_assets* assets) {
    const char* lines[] = {
        "THE VGA3D TOOLKIT TOUR",
        "A 320 x 200 picture of ours, read from",
        "a PCX file with its 256 colours and",
        "copied to the screen every frame.",
    };
    tour_backdrop(assets, lines, 4);
    return until_key();
}

int16_t tour_text_step(const tour_assets* assets) {
    const char* lines[] = {
        "TEXT",
        "draw_string and draw_char, 8 x 8,",
        "opaque or over the picture:",
    };
    tour_backdrop(assets, lines, 3);
    for (int16_t color = 9; color <= 15; ++color) {
        // Colour 9 lands on y 56 and 15 on y 116; a step of 10 leaves two lines between the 8-line
        // glyphs.
        int16_t y = static_cast<int16_t>(56 + (color - 9) * 10);
        draw_string_db(16, y, color, "opaque", 0);
        draw_string_db(80, y, color, "transparent", 1);
    }
    // The whole glyph table, 16 codes a row.
    tour_fill_db(172, 52, 307, 187, 0);
    for (int16_t code = 0; code < 128; ++code) {
        // Code 65 goes to column 1, row 4: x 184, y 120. The last column ends at x 303, inside the
        // panel filled above.
        draw_char_db(static_cast<int16_t>(176 + (code % 16) * 8),
                     static_cast<int16_t>(56 + (code / 16) * 16), code, 15, 1);
    }
    draw_string_db(16, 140, 14, "codes 0 to 127:", 1);
    return until_key();
}
