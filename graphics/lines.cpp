/*
 * Draws runs, columns and rectangles by forming pixel addresses and storing through a
 * buffer_window, which drops bytes outside video memory. Plain horizontal lines and rectangles
 * share fill_span, while the word version and vertical lines do their own stores. Colours are cut
 * to their low 8 bits.
 */
#include "graphics/lines.h"

#include <utility>

#include "graphics/buffer_window.h"
#include "graphics/frame.h"
#include "graphics/pixel_address.h"
#include "platform/memory.h"

namespace {

// A run of x1..x2 (x1 <= x2) on line y of the target.
void fill_span(far_ptr target, int16_t x1, int16_t x2, int16_t y, uint8_t color) {
    uint32_t bytes = static_cast<uint32_t>(x2 - x1 + 1);
    fill_run(window_of(target), pixel_address(target, x1, y), color, bytes);
}

}  // namespace

void draw_h_line(int16_t x1, int16_t x2, int16_t y, int16_t color) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    fill_span(video_buffer, x1, x2, y, static_cast<uint8_t>(color));
}

void draw_h_line_words(int16_t x1, int16_t x2, int16_t y, int16_t color) {
    if (x1 > x2) {
        return;
    }
    const buffer_window window = window_of(video_buffer_words);
    const uint8_t c = static_cast<uint8_t>(color);
    // For 3 to 8, pixels 3 and 8 are stored alone, leaving first 4 and last 7, so the loop stores
    // pairs at 4 and 6.
    int32_t first = x1;
    int32_t last = x2;
    // Lone end pixels whose partner in the word lies outside the run.
    if (first % 2 != 0) {
        store_byte(window, pixel_address(video_buffer_words, static_cast<int16_t>(first), y), c);
        ++first;
    }
    if (last >= first && last % 2 == 0) {
        store_byte(window, pixel_address(video_buffer_words, static_cast<int16_t>(last), y), c);
        --last;
    }
    const uint16_t word = static_cast<uint16_t>(c << 8 | c);
    for (int32_t x = first; x < last; x += 2) {
        far_ptr p = pixel_address(video_buffer_words, static_cast<int16_t>(x), y);
        // poke_word is given no window, so it runs only when both bytes lie inside; otherwise
        // fill_run stores whichever byte does.
        if (run_inside(window, p, 2)) {
            poke_word(p, word);
        } else {
            fill_run(window, p, c, 2);
        }
    }
}

void draw_v_line(int16_t y1, int16_t y2, int16_t x, int16_t color) {
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const buffer_window window = window_of(video_buffer);
    // The 32-bit counter can pass a y2 of 32767 and end the loop; an int16_t could not.
    for (int32_t line = y1; line <= y2; ++line) {
        store_byte(window, pixel_address(video_buffer, x, static_cast<int16_t>(line)),
                   static_cast<uint8_t>(color));
    }
}

void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color) {
    // fill_span needs x1 <= x2: for 10 and 5 its byte count would be -4, a huge unsigned value.
    if (x2 < x1) {
        return;
    }
    for (int32_t line = y1; line <= y2; ++line) {
        fill_span(video_buffer, x1, x2, static_cast<int16_t>(line), static_cast<uint8_t>(color));
    }
}
