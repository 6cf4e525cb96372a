/*
 * Copies and fills both go through whatever video_buffer currently points to, so select_draw_page
 * redirects every later call of either.
 */
#include "graphics/screen.h"

#include "graphics/block_move.h"
#include "graphics/frame.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

void show_buffer(far_ptr source, int16_t line) {
    uint16_t offset = static_cast<uint16_t>(static_cast<uint16_t>(line) * 320u);
    copy_words(far_add(video_buffer, offset), source, screen_words);
}

void fill_screen(int16_t color) {
    uint8_t c = static_cast<uint8_t>(color);
    // Each word holds two equal pixels, so 32000 words cover 64000 bytes.
    far_fill_words(video_buffer, make_word(c, c), 32000);
}

void select_draw_page(int16_t page) {
    video_buffer = page == 0 ? draw_page_0 : draw_page_1;
}
