// The mouse: the driver's cursor over the picture, its position, buttons
// and motion counters read every frame; the left button paints.
#include <cstdio>

#include "demos/tour/tour.h"
#include "graphics/frame.h"
#include "graphics/text.h"
#include "input/mouse.h"

namespace {

constexpr int16_t left_button = 1;
constexpr int16_t right_button = 2;
constexpr int16_t paint_color = 14;
constexpr int16_t status_top = 50;

}  // namespace

// Without a driver this only shows frames until a key comes; with one, each frame polls, paints
// and rewrites the status line. Either way the key that ended the step is returned.
int16_t tour_mouse_step(const tour_assets* assets) {
    const char* lines[] = {
        "THE MOUSE",
        "Its driver answers int 33h. Left",
        "button: paint. Right button: clear.",
    };
    tour_backdrop(assets, lines, 3);
    int16_t x = 0, y = 0, buttons = 0;
    // The reset leaves the driver's button count in buttons; the polls below reuse it as a bit
    // mask, so the count is put into text first.
    if (mouse_command(mouse_reset, &x, &y, &buttons) == 0) {
        draw_string_db(8, status_top, 12, "No mouse driver here.", 0);
        for (;;) {
            int16_t key = tour_show_frame();
            if (key != tour_no_key) {
                return key;
            }
        }
    }
    char driver[40];
    std::snprintf(driver, sizeof driver, "A driver with %d buttons.", buttons);
    draw_string_db(8, status_top, 15, driver, 0);
    char text[64];
    mouse_command(mouse_show, &x, &y, &buttons);
    int16_t key = tour_no_key;
    while (key == tour_no_key) {
        mouse_command(mouse_position, &x, &y, &buttons);
        int16_t dx = 0, dy = 0;
        mouse_command(mouse_motion, &dx, &dy, nullptr);
        // Right is tested first, so with both held (buttons 3) the picture is cleared, not
        // painted.
        if (buttons & right_button) {
            tour_backdrop(assets, lines, 3);
            draw_string_db(8, status_top, 15, driver, 0);
        } else if (buttons & left_button) {
            // Driver x runs 0..639 across the 320 columns.
            int16_t column = static_cast<int16_t>(x / 2);
            // An x of 100 gives column 50 and corners 49 and 51; at column 0 or 319 the square is
            // cut at the edge.
            tour_fill_db(static_cast<int16_t>(column > 0 ? column - 1 : 0),
                         static_cast<int16_t>(y > 0 ? y - 1 : 0),
                         static_cast<int16_t>(column < 319 ? column + 1 : 319),
                         static_cast<int16_t>(y < 199 ? y + 1 : 199), paint_color);
        }
        std::snprintf(text, sizeof text, "x %3d y %3d buttons %d moved %+d,%+d", x, y, buttons, dx,
                      dy);
        // The text is drawn transparent, so its band is blanked first, or the last frame's digits
        // would show through.
        tour_fill_db(4, status_top + 12, 315, status_top + 21, 0);
        draw_string_db(8, status_top + 13, 11, text, 1);
        key = tour_show_frame();
    }
    mouse_command(mouse_hide, &x, &y, &buttons);
    return key;
}
