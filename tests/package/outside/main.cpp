// Draws through the installed library on its emulated PC and checks the
// picture the adapter shows.
#include <cstdio>
#include <memory>

#include "graphics/screen.h"
#include "graphics/unchained.h"
#include "graphics/video_mode.h"
#include "input/mouse.h"
#include "platform/machine.h"

int main() {
    pc::power_on();
    set_video_mode(video_mode_320x200x256);
    fill_screen(42);
    auto shown = std::make_unique<pc::picture>();
    pc::snapshot(*shown);
    // Pixel 12345 lies at row 38, column 185, well inside the filled screen.
    bool chained = shown->width == 320 && shown->height == 200 && shown->pixels[12345] == 42;

    set_unchained_mode();
    select_draw_page(1);
    clear_unchained(7);
    set_display_page(1);
    pc::snapshot(*shown);
    // Index 399 * 320 + 319 is the last pixel of the 400 rows, so the clear must have reached the
    // end of page 1.
    bool flipped = shown->height == 400 && shown->pixels[399 * 320 + 319] == 7;

    int16_t x = 0, y = 0, buttons = 0;
    bool mouse = mouse_command(mouse_reset, &x, &y, &buttons) == -1 && buttons > 0;

    std::printf("chained %d, flipped %d, mouse %d\n", chained, flipped, mouse);
    // The exit status is 0 when all three checks hold, which lets a script judge the run.
    return chained && flipped && mouse ? 0 : 1;
}
