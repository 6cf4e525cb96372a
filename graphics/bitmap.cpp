/*
 * Moves a rectangle between a bitmap's own packed pixels and a buffer of 320-byte lines; grabbing
 * and drawing are the same copy_rows call with the two layouts exchanged.
 */
#include "graphics/bitmap.h"

#include "graphics/buffer_window.h"
#include "graphics/pixel_address.h"
#include "graphics/sprite_sheet.h"
#include "platform/memory.h"

int16_t create_bitmap(bitmap* b, int16_t width, int16_t height) {
    uint32_t bytes = image_bytes(width, height);
    b->pixels = bytes == 0 ? far_null : far_alloc(bytes);
    return far_is_null(b->pixels) ? 0 : 1;
}

void delete_bitmap(bitmap* b) {
    if (!far_is_null(b->pixels)) {
        far_free(b->pixels);
    }
    // With the pointer null, a second delete frees nothing.
    b->pixels = far_null;
}

void grab_bitmap(bitmap* b, far_ptr buffer) {
    copy_rows(row_layout{b->pixels, 0, b->width}, row_layout{buffer, pixel_offset(b->x, b->y), 320},
              b->height, b->width, false);
}

void draw_bitmap(bitmap* b, far_ptr buffer, int16_t transparent) {
    copy_rows(row_layout{buffer, pixel_offset(b->x, b->y), 320}, row_layout{b->pixels, 0, b->width},
              b->height, b->width, transparent != 0);
}
