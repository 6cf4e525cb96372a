// pictures: two PCX pictures made by vga3d-pcx in one palette, a ball that
// follows the mouse, and at each click a transition to the other picture;
// Esc ends.
#include <cstdio>

#include "graphics/buffer_sprite.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "graphics/palette_registers.h"
#include "graphics/pcx.h"
#include "graphics/transitions.h"
#include "graphics/video_mode.h"
#include "host/program.h"
#include "input/keyboard.h"
#include "input/mouse.h"

namespace {

// The transitions the clicks go through, in turn.
constexpr int16_t transitions[] = {transition_wipe_rows, transition_fade_black,
                                   transition_wipe_columns};

pcx_picture picture[2], sheet;
buffer_sprite ball;

// The picture with the ball over it, as one frame.
void show_frame(const pcx_picture* shown) {
    copy_picture(shown, double_buffer);
    save_buffer_sprite_background_clipped(&ball, double_buffer);
    draw_buffer_sprite_clipped(&ball, double_buffer, 1);
    show_double_buffer(0);
}

int pictures_main() {
    static palette colours;
    set_video_mode(video_mode_320x200x256);
    create_picture(&picture[0]);
    create_picture(&picture[1]);
    create_picture(&sheet);
    load_pcx("first.pcx", &picture[0], 0);
    load_pcx("second.pcx", &picture[1], 0);
    load_pcx("ball.pcx", &sheet, 0);
    int16_t x = 0, y = 0, buttons = 0;
    if (!picture[0].loaded || !picture[1].loaded || !sheet.loaded ||
        create_double_buffer(200) == 0 || create_buffer_sprite(&ball, 148, 88, 24, 24) == 0 ||
        mouse_command(mouse_reset, &x, &y, &buttons) == 0) {
        set_video_mode(video_mode_text_80x25);
        std::printf("\nthe pictures, the memory or the mouse are missing");
        return 1;
    }
    use_picture_palette(&picture[0]);  // all three share it
    read_palette(0, 255, &colours);    // to come back to after a fade
    grab_buffer_sprite_frame(&sheet, &ball, 0, 0, 0);
    int shown = 0;
    int clicks = 0;
    install_key_handler();
    while (key_table[scan_esc] == 0) {
        mouse_command(mouse_position, &x, &y, &buttons);
        ball.x = static_cast<int16_t>(x / 2 - 12);  // x runs 0..639
        ball.y = static_cast<int16_t>(y - 12);
        show_frame(&picture[shown]);
        if (mouse_button_pressed(mouse_button_left) > 0) {
            screen_transition(transitions[clicks++ % 3]);
            shown = 1 - shown;
            show_frame(&picture[shown]);
            fade_in_palette(&colours, 6);  // back from a fade; a wipe left them as they were
        }
    }
    remove_key_handler();
    delete_buffer_sprite(&ball);
    delete_double_buffer();
    delete_picture(&sheet);
    delete_picture(&picture[1]);
    delete_picture(&picture[0]);
    set_video_mode(video_mode_text_80x25);
    std::printf("%d clicks\n", clicks);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(
        argc, argv, {"pictures", pictures_main, "", {"first.pcx", "second.pcx", "ball.pcx"}});
}
