// Palette cycling: the picture is drawn once, in rings of colours 1 to 128,
// and every frame the 128 colour registers turn by one, so the rings flow
// outward without a pixel being drawn again. Esc ends it.
#include "graphics/double_buffer.h"
#include "graphics/palette_registers.h"
#include "graphics/pixels.h"
#include "graphics/video_mode.h"
#include "host/program.h"
#include "input/keyboard.h"

namespace {

constexpr int16_t first = 1;
constexpr int16_t count = 128;

// Four ramps of 32: red, green, blue and gold, each dark to bright.
void make_ramps(palette* pal) {
    for (int16_t i = 0; i < count; ++i) {
        auto level = static_cast<uint8_t>(i % 32 * 2);
        const rgb_color ramps[] = {{level, 0, 0}, {0, level, 0}, {0, 0, level}, {level, level, 0}};
        pal->colors[first + i] = ramps[i / 32];
    }
}

// Each pixel's colour from its distance to the centre, squared.
void draw_rings() {
    for (int16_t y = 0; y < 200; ++y) {
        for (int16_t x = 0; x < 320; ++x) {
            int32_t dx = x - 160, dy = y - 100;
            plot_pixel_db(x, y, static_cast<int16_t>(first + (dx * dx + dy * dy) / 48 % count));
        }
    }
}

int palette_cycle() {
    static palette pal;
    set_video_mode(video_mode_320x200x256);
    if (create_double_buffer(200) == 0) {
        set_video_mode(video_mode_text_80x25);
        return 1;
    }
    make_ramps(&pal);
    draw_rings();
    install_key_handler();
    while (key_table[scan_esc] == 0) {
        // The last register's colour goes to the first, the others up one.
        rgb_color last = pal.colors[first + count - 1];
        for (int16_t i = first + count - 1; i > first; --i) {
            pal.colors[i] = pal.colors[i - 1];
        }
        pal.colors[first] = last;
        write_palette(first, first + count - 1, &pal);
        show_double_buffer(0);
    }
    remove_key_handler();
    delete_double_buffer();
    set_video_mode(video_mode_text_80x25);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"palette_cycle", palette_cycle});
}
