// Sprites over a picture: balls cut out of a sprite sheet bounce over a PCX
// backdrop. Every frame copies the backdrop into the double buffer, moves
// the balls, draws them on it and shows the whole frame. Esc ends it.
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "graphics/pcx.h"
#include "graphics/sprite.h"
#include "graphics/video_mode.h"
#include "host/program.h"
#include "input/keyboard.h"

namespace {

constexpr int16_t balls = 6;
constexpr int16_t ball_frames = 8;  // row 0 of sprites.pcx: a ball squashing

int bouncing_sprites() {
    static pcx_picture backdrop, sheet;
    static sprite ball[balls];
    int16_t dx[balls], dy[balls];
    set_video_mode(video_mode_320x200x256);
    create_picture(&backdrop);
    create_picture(&sheet);
    load_pcx("backdrop.pcx", &backdrop, 1);  // its palette into the DAC
    load_pcx("sprites.pcx", &sheet, 0);
    if (!backdrop.loaded || !sheet.loaded || create_double_buffer(200) == 0) {
        set_video_mode(video_mode_text_80x25);
        return 1;
    }
    for (int16_t i = 0; i < balls; ++i) {
        init_sprite(&ball[i], static_cast<int16_t>(20 + 45 * i), static_cast<int16_t>(30 + 20 * i),
                    0, 0, 0, 0);
        for (int16_t f = 0; f < ball_frames; ++f) {
            grab_sprite_frame(&sheet, &ball[i], f, f, 0);
        }
        dx[i] = static_cast<int16_t>(i % 2 ? -2 - i % 3 : 2 + i % 3);
        dy[i] = static_cast<int16_t>(1 + i % 4);
    }
    install_key_handler();
    for (int32_t frame = 0; key_table[scan_esc] == 0; ++frame) {
        copy_picture(&backdrop, double_buffer);
        for (sprite& b : ball) {
            int16_t i = static_cast<int16_t>(&b - ball);
            if (b.x + dx[i] < 0 || b.x + dx[i] > 320 - sprite_width) {
                dx[i] = static_cast<int16_t>(-dx[i]);
            }
            if (b.y + dy[i] < 0 || b.y + dy[i] > 200 - sprite_height) {
                dy[i] = static_cast<int16_t>(-dy[i]);
            }
            b.x = static_cast<int16_t>(b.x + dx[i]);
            b.y = static_cast<int16_t>(b.y + dy[i]);
            b.current_frame = static_cast<int16_t>((frame / 3 + i) % ball_frames);
            draw_sprite_db(&b);
        }
        show_double_buffer(0);
    }
    remove_key_handler();
    for (sprite& b : ball) {
        delete_sprite(&b);
    }
    delete_picture(&sheet);
    delete_picture(&backdrop);
    delete_double_buffer();
    set_video_mode(video_mode_text_80x25);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(
        argc, argv, {"bouncing_sprites", bouncing_sprites, "", {"backdrop.pcx", "sprites.pcx"}});
}
