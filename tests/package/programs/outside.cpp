// Someone else's program, built against the installed library alone: it
// draws with the toolkit on the emulated PC, run by the host as ours are,
// and says whether the adapter showed what it drew.
#include <cstdio>
#include <memory>

#include "engine/trig.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/unchained.h"
#include "graphics/video_mode.h"
#include "host/program.h"
#include "input/mouse.h"
#include "platform/machine.h"

namespace {

int outside_main() {
    build_trig_tables();
    bool tables = cos_table[0] == 1.0f && sin_table[90] == 1.0f;

    set_video_mode(video_mode_320x200x256);
    fill_screen(42);
    draw_string(0, 0, 15, "outside", 0);
    auto shown = std::make_unique<pc::picture>();
    pc::snapshot(*shown);
    bool chained = shown->width == 320 && shown->height == 200 && shown->pixels[12345] == 42;

    set_unchained_mode();
    select_draw_page(1);
    clear_unchained(7);
    set_display_page(1);
    pc::snapshot(*shown);
    bool flipped = shown->height == 400 && shown->pixels[399 * 320 + 319] == 7;
    select_draw_page(0);

    int16_t x = 0, y = 0, buttons = 0;
    bool mouse = mouse_command(mouse_reset, &x, &y, &buttons) == -1 && buttons > 0;

    set_video_mode(video_mode_text_80x25);
    std::printf("tables %d, chained %d, flipped %d, mouse %d", tables, chained, flipped, mouse);
    return tables && chained && flipped && mouse ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"outside_program", outside_main});
}
