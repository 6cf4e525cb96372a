// The unchained mode: 320 x 400 pixels in two pages. Every frame is drawn
// into the page not shown and then shown at the next retrace, so no
// drawing is ever seen half done.
#include <cstdio>

#include "demos/tour/tour.h"
#include "graphics/frame.h"
#include "graphics/retrace.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/unchained.h"
#include "graphics/video_mode.h"
#include "input/keyboard.h"
#include "platform/memory.h"

namespace {

constexpr int16_t page_height = 400;
constexpr uint8_t key_esc = 27;
constexpr int16_t background = 17;
constexpr int16_t ball_scale = 4;
constexpr int16_t ball_size = 16 * ball_scale;

// A glyph of the BIOS table, each of its pixels a scale x scale block,
// clipped at the page's edges (a pixel past the right edge would land on
// the next line).
void big_char(int16_t x, int16_t y, char code, int16_t color, int16_t scale) {
    for (int16_t row = 0; row < 8; ++row) {
        uint8_t bits = peek_byte(far_add(rom_font, static_cast<uint32_t>(code * 8 + row)));
        for (int16_t bit = 0; bit < 8; ++bit) {
            if ((bits & (0x80 >> bit)) == 0) {
                continue;
            }
            for (int16_t dy = 0; dy < scale; ++dy) {
                for (int16_t dx = 0; dx < scale; ++dx) {
                    auto px = static_cast<int16_t>(x + bit * scale + dx);
                    auto py = static_cast<int16_t>(y + row * scale + dy);
                    if (px >= 0 && px < 320 && py >= 0 && py < page_height) {
                        plot_pixel_unchained(px, py, color);
                    }
                }
            }
        }
    }
}

void big_string(int16_t x, int16_t y, const char* text, int16_t color, int16_t scale) {
    for (int16_t i = 0; text[i] != 0 && text[i] > 0; ++i) {
        big_char(static_cast<int16_t>(x + i * 8 * scale), y, text[i], color, scale);
    }
}

// The ball of the sprite sheet's first cell, turned by `frame`, scaled up.
void big_ball(const tour_assets* assets, int16_t x, int16_t y, int16_t frame) {
    far_ptr cell = far_add(assets->sheet.pixels, static_cast<uint32_t>(320 + 1 + 17 * frame));
    for (int16_t row = 0; row < 16; ++row) {
        for (int16_t column = 0; column < 16; ++column) {
            uint8_t p = peek_byte(far_add(cell, static_cast<uint32_t>(row * 320 + column)));
            if (p == 0) {
                continue;
            }
            for (int16_t dy = 0; dy < ball_scale; ++dy) {
                for (int16_t dx = 0; dx < ball_scale; ++dx) {
                    plot_pixel_unchained(static_cast<int16_t>(x + column * ball_scale + dx),
                                         static_cast<int16_t>(y + row * ball_scale + dy), p);
                }
            }
        }
    }
}

void draw_page(const tour_assets* assets, int16_t page, int32_t frame) {
    clear_unchained(background);
    // Bars of the sky's colours sliding down, one scan line each.
    for (int16_t bar = 0; bar < 6; ++bar) {
        int16_t top = static_cast<int16_t>((frame * 3 + bar * 70) % page_height);
        for (int16_t line = 0; line < 6; ++line) {
            for (int16_t x = 0; x < 320; ++x) {
                plot_pixel_unchained(x, static_cast<int16_t>((top + line) % page_height),
                                     static_cast<int16_t>(40 + bar * 6 + line));
            }
        }
    }
    big_string(16, 16, "UNCHAINED", 15, 4);
    big_string(16, 56, "320 x 400 pixels", 14, 2);
    big_string(16, 76, "in two pages", 14, 2);
    char text[40];
    // The page first: a frame count that grows long runs off the edge, not
    // the page number.
    std::snprintf(text, sizeof text, "page %d  frame %ld", page, static_cast<long>(frame));
    big_string(16, 360, text, 11, 2);
    // A ball bouncing between the page's edges.
    int32_t span_x = 320 - ball_size, span_y = page_height - 160 - ball_size;
    int32_t bx = (frame * 5) % (2 * span_x), by = (frame * 7) % (2 * span_y);
    bx = bx < span_x ? bx : 2 * span_x - bx;
    by = by < span_y ? by : 2 * span_y - by;
    big_ball(assets, static_cast<int16_t>(bx), static_cast<int16_t>(100 + by),
             static_cast<int16_t>(frame % 8));
}

}  // namespace

int16_t tour_pages_step(const tour_assets* assets) {
    set_unchained_mode();
    write_palette(0, 255, &assets->colors);
    set_display_page(0);
    int16_t key = tour_no_key;
    for (int32_t frame = 0; key == tour_no_key; ++frame) {
        int16_t back = static_cast<int16_t>(1 - frame % 2);
        select_draw_page(back);
        draw_page(assets, back, frame);
        wait_for_vertical_retrace();
        set_display_page(back);
        uint8_t c = get_bios_key();
        key = c == key_esc ? tour_quit : c != 0 ? tour_next : tour_no_key;
    }
    select_draw_page(0);
    set_video_mode(video_mode_320x200x256);
    write_palette(0, 255, &assets->colors);
    return key;
}
