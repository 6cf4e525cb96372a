/*
 * Draws text one glyph at a time, reading each 8-byte pattern from rom_font and storing its pixels
 * singly. The public functions choose the target buffer; strings are split into characters 8
 * pixels apart, and every route ends in draw_glyph.
 */
#include "graphics/text.h"

#include "graphics/buffer_window.h"
#include "graphics/frame.h"
#include "graphics/pixel_address.h"
#include "platform/memory.h"

far_ptr rom_font{0xf000, 0xfa6e};

namespace {

void draw_glyph(far_ptr target, int16_t x, int16_t y, int16_t code, int16_t color,
                int16_t transparent) {
    // The low byte is reinterpreted as signed: code 65 reads at offset 520, while code 200 becomes
    // -56 and reads 448 bytes before the table.
    const int8_t signed_code = static_cast<int8_t>(code);
    uint8_t glyph[8];
    far_read(glyph, far_add(rom_font, static_cast<uint32_t>(signed_code * 8)), sizeof glyph);
    const buffer_window window = window_of(target);
    const uint8_t c = static_cast<uint8_t>(color);
    for (int row = 0; row < 8; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
            far_ptr p =
                pixel_address(target, static_cast<int16_t>(x + bit), static_cast<int16_t>(y + row));
            // The mask starts at bit 7 and moves right with x, so a row of 0x81 sets only its two
            // outer pixels.
            if ((glyph[row] & (0x80 >> bit)) != 0) {
                store_byte(window, p, c);
            } else if (transparent == 0) {
                store_byte(window, p, 0);
            }
        }
    }
}

void draw_text(far_ptr target, int16_t x, int16_t y, int16_t color, const char* text,
               int16_t transparent) {
    for (int i = 0; text[i] != '\0'; ++i) {
        // The cast keeps bytes above 127 from arriving negative where char is signed; draw_glyph
        // applies its own signed reading afterwards.
        draw_glyph(target, static_cast<int16_t>(x + 8 * i), y, static_cast<unsigned char>(text[i]),
                   color, transparent);
    }
}

}  // namespace

void draw_char(int16_t x, int16_t y, int16_t code, int16_t color, int16_t transparent) {
    draw_glyph(video_buffer, x, y, code, color, transparent);
}

void draw_char_db(int16_t x, int16_t y, int16_t code, int16_t color, int16_t transparent) {
    draw_glyph(double_buffer, x, y, code, color, transparent);
}

void draw_string(int16_t x, int16_t y, int16_t color, const char* text, int16_t transparent) {
    draw_text(video_buffer, x, y, color, text, transparent);
}

void draw_string_db(int16_t x, int16_t y, int16_t color, const char* text, int16_t transparent) {
    draw_text(double_buffer, x, y, color, text, transparent);
}
