/*
 * Keeps a wide image in one far heap block and moves rectangles in and out through copy_rows,
 * which drops bytes outside either buffer's window. create_layer must succeed before building or
 * drawing, since both take the layer's row stride from its width. Drawing splits the band in two
 * where it passes the layer's right edge.
 */
#include "graphics/layer.h"

#include <algorithm>

#include "graphics/buffer_window.h"
#include "graphics/pixel_address.h"
#include "platform/memory.h"

int16_t create_layer(layer* l, int16_t width, int16_t height) {
    int32_t area = static_cast<int32_t>(width) * height;
    // The block, with its 2 extra bytes, must stay within 65535 bytes: 640 x 102 needs 65282 and
    // fits, 640 x 103 does not.
    bool fits = width > 0 && height > 0 && area + 2 <= 0xffff;
    l->pixels = fits ? far_alloc(static_cast<uint32_t>(area + 2)) : far_null;
    if (far_is_null(l->pixels)) {
        return 0;
    }
    l->width = width;
    l->height = height;
    return 1;
}

void delete_layer(layer* l) {
    if (!far_is_null(l->pixels)) {
        far_free(l->pixels);
    }
    // With null here a second delete_layer frees nothing.
    l->pixels = far_null;
}

void build_layer(layer* l, int16_t layer_x, int16_t layer_y, far_ptr buffer, int16_t x, int16_t y,
                 int16_t width, int16_t height) {
    uint32_t at = static_cast<uint32_t>(layer_y * l->width + layer_x);
    copy_rows(row_layout{l->pixels, at, l->width}, row_layout{buffer, pixel_offset(x, y), 320},
              height, width, false);
}

void draw_layer(layer* l, int16_t scroll_x, int16_t scroll_y, far_ptr buffer, int16_t y,
                int16_t lines, int16_t transparent) {
    const row_layout destination{buffer, pixel_offset(0, y), 320};
    const uint32_t line_start = static_cast<uint32_t>(scroll_y * l->width);
    const row_layout source{l->pixels, line_start + static_cast<uint32_t>(scroll_x), l->width};
    // With width 640 and scroll_x 400, left is 240: layer columns 400 to 639 fill screen columns 0
    // to 239, then layer columns 0 to 79 fill the last 80.
    const int32_t left = l->width - scroll_x;
    if (left - 320 >= 0) {
        copy_rows(destination, source, lines, 320, transparent != 0);
        return;
    }
    // Up to the layer's right edge, then the rest of the band from its
    // column 0. A scroll past the edge leaves the first piece empty.
    const int32_t first = std::clamp<int32_t>(left, 0, 320);
    copy_rows(destination, source, lines, first, transparent != 0);
    copy_rows(row_layout{buffer, destination.offset + static_cast<uint32_t>(first), 320},
              row_layout{l->pixels, line_start, l->width}, lines, 320 - first, transparent != 0);
}
