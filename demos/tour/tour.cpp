/*
 * Loads the pictures and allocates the double buffer before the video mode changes, so a failure
 * can still return 1 from the old mode, then runs the steps in table order until one returns
 * tour_quit. The helper functions serve the steps: they compose a frame in the double buffer, show
 * it and turn the waiting key into the value a step returns.
 */
#include "demos/tour/tour.h"

#include <cstdio>

#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "graphics/lines.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/video_mode.h"
#include "input/keyboard.h"
#include "input/mouse.h"

namespace {

constexpr uint8_t key_esc = 27;
constexpr int16_t caption_color = 15;
constexpr int16_t title_color = 14;
constexpr int16_t hint_color = 7;

using tour_step = int16_t (*)(const tour_assets*);
constexpr tour_step steps[] = {
    tour_picture_step, tour_sprites_step,     tour_text_step,
    tour_mouse_step,   tour_transitions_step, tour_pages_step,
};

}  // namespace

int16_t tour_show_frame() {
    // A shown mouse cursor stays on: the driver keeps it on top of a whole
    // new frame.
    show_double_buffer(0);
    uint8_t key = get_bios_key();
    if (key == key_esc) {
        return tour_quit;
    }
    return key != 0 ? tour_next : tour_no_key;
}

void tour_fill_db(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color) {
    // fill_rect draws where video_buffer points, so the pointer is lent to the double buffer for
    // this one call. Without the restore, later drawing meant for the screen would land in the
    // double buffer.
    far_ptr screen = video_buffer;
    video_buffer = double_buffer;
    fill_rect(x1, y1, x2, y2, color);
    video_buffer = screen;
}

void tour_backdrop(const tour_assets* assets, const char* const* lines, int16_t count) {
    copy_picture(&assets->backdrop, double_buffer);
    if (count > 0) {
        // Text lines stand 10 rows apart from row 8, so two lines give 8 + 20 = 28 and the box
        // covers rows 4 to 28.
        int16_t bottom = static_cast<int16_t>(8 + 10 * count);
        tour_fill_db(4, 4, 315, bottom, 0);
        for (int16_t i = 0; i < count; ++i) {
            draw_string_db(8, static_cast<int16_t>(8 + 10 * i),
                           i == 0 ? title_color : caption_color, lines[i], 1);
        }
    }
    tour_fill_db(0, 189, 319, 199, 0);
    draw_string_db(8, 190, hint_color, "Space: next step          Esc: leave", 1);
}

int tour_main() {
    static tour_assets assets;
    create_picture(&assets.backdrop);
    create_picture(&assets.sheet);
    if (far_is_null(assets.backdrop.pixels) || far_is_null(assets.sheet.pixels)) {
        return 1;
    }
    load_pcx("tour.pcx", &assets.backdrop, 0);
    load_pcx("tour_sprites.pcx", &assets.sheet, 0);
    if (assets.backdrop.loaded == 0 || assets.sheet.loaded == 0) {
        return 1;
    }
    for (int i = 0; i < 256; ++i) {
        assets.colors.colors[i] = assets.backdrop.colors[i];
    }
    assets.colors.first = 0;
    assets.colors.last = 255;
    if (create_double_buffer(200) == 0) {
        std::printf("\ncouldn't allocate screen buffer");
        return 1;
    }

    set_video_mode(video_mode_320x200x256);
    // Setting a VGA mode loads its default colours, so the palette is written after it.
    write_palette(0, 255, &assets.colors);
    for (tour_step step : steps) {
        if (step(&assets) == tour_quit) {
            break;
        }
    }
    // A step can end the tour early, so the cursor and the draw page are reset here whatever it
    // left. One dummy serves all three pointers.
    int16_t unused = 0;
    mouse_command(mouse_hide, &unused, &unused, &unused);
    select_draw_page(0);
    set_video_mode(video_mode_text_80x25);
    delete_double_buffer();
    delete_picture(&assets.sheet);
    delete_picture(&assets.backdrop);
    std::printf("\nThat was the toolkit tour.");
    return 0;
}
