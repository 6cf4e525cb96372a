// A paint program: the left mouse button paints with the colour picked from
// the row of swatches at the bottom, the right button clears the canvas. The
// mouse driver draws its cursor over every frame shown. Esc ends it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "graphics/palette_file.h"
#include "graphics/pixels.h"
#include "graphics/text.h"
#include "graphics/video_mode.h"
#include "host/program.h"
#include "input/keyboard.h"
#include "input/mouse.h"

namespace {

constexpr int16_t swatches = 16;
constexpr int16_t swatch_top = 184;  // the canvas is lines 10 to 183
constexpr int16_t canvas_top = 10;

// Swatch k: white, the brightest step of each colour block of standard.pal,
// then black to rub out with.
int16_t swatch_color(int k) {
    return static_cast<int16_t>(k == 0 ? 15 : k == swatches - 1 ? 0 : 16 * (k + 1));
}

void fill_db(int x1, int y1, int x2, int y2, int16_t color) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            plot_pixel_db(static_cast<int16_t>(x), static_cast<int16_t>(y), color);
        }
    }
}

// A 3 x 3 brush along the way from (x1, y1) to (x2, y2), kept on the canvas.
void paint_line(int x1, int y1, int x2, int y2, int16_t color) {
    int steps = std::max({std::abs(x2 - x1), std::abs(y2 - y1), 1});
    for (int i = 0; i <= steps; ++i) {
        int x = std::clamp(x1 + (x2 - x1) * i / steps, 1, 318);
        int y = std::clamp(y1 + (y2 - y1) * i / steps, canvas_top + 1, swatch_top - 2);
        fill_db(x - 1, y - 1, x + 1, y + 1, color);
    }
}

int mouse_paint() {
    static palette pal;
    int16_t x = 0, y = 0, buttons = 0;
    int picked = 0, last_x = -1, last_y = 0;
    if (load_palette_file("standard.pal", &pal) == 0) {
        std::printf("\nCouldn't open file standard.pal");
        return 1;
    }
    set_video_mode(video_mode_320x200x256);
    write_palette(0, 255, &pal);
    if (create_double_buffer(200) == 0 || mouse_command(mouse_reset, &x, &y, &buttons) == 0) {
        set_video_mode(video_mode_text_80x25);
        return 1;
    }
    draw_string_db(0, 1, 7, "Left paints, right clears, Esc ends", 1);
    mouse_command(mouse_show, &x, &y, &buttons);
    install_key_handler();
    while (key_table[scan_esc] == 0) {
        mouse_command(mouse_position, &x, &y, &buttons);
        int column = x / 2;  // the driver's x runs 0..639
        bool on_canvas = y < swatch_top;
        if ((buttons & 1) && !on_canvas) {
            picked = column / 20;
        } else if ((buttons & 1) && on_canvas) {
            // From where the last frame found the mouse, so a fast stroke
            // leaves no gaps.
            paint_line(last_x < 0 ? column : last_x, last_x < 0 ? y : last_y, column, y,
                       swatch_color(picked));
        } else if (buttons & 2) {
            fill_db(0, canvas_top, 319, swatch_top - 1, 0);
        }
        last_x = (buttons & 1) && on_canvas ? column : -1;
        last_y = y;
        for (int k = 0; k < swatches; ++k) {
            fill_db(k * 20, swatch_top, k * 20 + 19, 199, k == picked ? 15 : 8);
            fill_db(k * 20 + 2, swatch_top + 2, k * 20 + 17, 197, swatch_color(k));
        }
        show_double_buffer(0);
    }
    remove_key_handler();
    mouse_command(mouse_hide, &x, &y, &buttons);
    delete_double_buffer();
    set_video_mode(video_mode_text_80x25);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"mouse_paint", mouse_paint, "", {"standard.pal"}});
}
