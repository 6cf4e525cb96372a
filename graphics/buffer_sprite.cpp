/*
 * Moves rectangles of pixels between a sprite's own memory and a 320-byte-per-line buffer, either
 * whole at the sprite's position or cut to the screen. Every transfer is a pair of row layouts
 * handed to copy_rows, and only the choice of offsets, sizes and transparency differs. The clipped
 * calls share the saved_ fields: save records what it covered, draw requires that record and
 * renews it, and erase replays it. The sprite must therefore stay put between save and draw, and
 * may move only after the erase.
 */
#include "graphics/buffer_sprite.h"

#include <algorithm>
#include <cstdio>

#include "graphics/buffer_window.h"
#include "graphics/frame.h"
#include "graphics/pixel_address.h"
#include "graphics/sprite_sheet.h"
#include "platform/memory.h"

namespace {

bool valid_frame(int16_t frame) {
    return frame >= 0 && frame < buffer_sprite_max_frames;
}

far_ptr current_image(const buffer_sprite* s) {
    return valid_frame(s->current_frame) ? s->frames[s->current_frame] : far_null;
}

// The part of the sprite on the screen, or none.
struct clip {
    bool on_screen;
    int32_t cx, cy, cw, ch;
    int32_t skip_x, skip_y;
};

// One axis: position p, size n, screen extent 0..limit - 1.
void clip_axis(int32_t p, int32_t n, int32_t limit, int32_t& start, int32_t& size, int32_t& skip) {
    start = p;
    size = n;
    skip = 0;
    if (p < 0) {
        skip = -p;
        start = 0;
        size = n - skip;
    } else if (p + n >= limit) {
        size = limit - p;
    }
    // A sprite larger than the screen is cut at the far edge too.
    size = std::min(size, limit - start);
}

clip clip_to_screen(const buffer_sprite* s) {
    clip c{};
    const int32_t lines = screen_height;
    // The sums are formed in int, so a position near the int16_t limit cannot wrap and pass as on
    // screen.
    if (s->x >= 320 || s->y >= lines || s->x + s->width <= 0 || s->y + s->height <= 0) {
        return c;
    }
    clip_axis(s->x, s->width, 320, c.cx, c.cw, c.skip_x);
    clip_axis(s->y, s->height, lines, c.cy, c.ch, c.skip_y);
    c.on_screen = true;
    return c;
}

void record(buffer_sprite* s, const clip& c) {
    s->saved_x = static_cast<int16_t>(c.cx);
    s->saved_y = static_cast<int16_t>(c.cy);
    s->saved_width = static_cast<int16_t>(c.cw);
    s->saved_height = static_cast<int16_t>(c.ch);
    s->saved_valid = 1;
}

row_layout screen_at(far_ptr buffer, int32_t x, int32_t y) {
    return row_layout{buffer, pixel_offset(static_cast<int16_t>(x), static_cast<int16_t>(y)), 320};
}

// The stride stays the full sprite width even when fewer bytes per row are copied, so clipped
// saves and erases agree on where each row begins.
row_layout image(far_ptr start, const buffer_sprite* s, uint32_t offset = 0) {
    return row_layout{start, offset, s->width};
}

}  // namespace

// The record is overwritten without freeing anything, so a sprite that still owns memory must be
// deleted first.
int16_t create_buffer_sprite(buffer_sprite* s, int16_t x, int16_t y, int16_t width,
                             int16_t height) {
    *s = buffer_sprite{};
    s->x = x;
    s->y = y;
    s->width = width;
    s->height = height;
    uint32_t bytes = image_bytes(width, height);
    s->background = bytes == 0 ? far_null : far_alloc(bytes);
    return far_is_null(s->background) ? 0 : 1;
}

void delete_buffer_sprite(buffer_sprite* s) {
    for (far_ptr& frame : s->frames) {
        far_free(frame);
        frame = far_null;
    }
    far_free(s->background);
    s->background = far_null;
    s->num_frames = 0;
    s->current_frame = 0;
    s->saved_valid = 0;
}

void grab_buffer_sprite_frame(const pcx_picture* sheet, buffer_sprite* s, int16_t frame,
                              int16_t cell_x, int16_t cell_y) {
    if (!valid_frame(frame)) {
        return;
    }
    if (!far_is_null(s->frames[frame])) {
        far_free(s->frames[frame]);
    }
    uint32_t bytes = image_bytes(s->width, s->height);
    s->frames[frame] = bytes == 0 ? far_null : far_alloc(bytes);
    // Returning here leaves num_frames unchanged, so a failed grab is not counted.
    if (far_is_null(s->frames[frame])) {
        std::printf("\ncouldn't allocate sprite frame");
        return;
    }
    row_layout cell{sheet->pixels, sheet_cell_offset(s->width, s->height, cell_x, cell_y), 320};
    copy_rows(image(s->frames[frame], s), cell, s->height, s->width, false);
    s->num_frames = static_cast<int16_t>(s->num_frames + 1);
}

void save_buffer_sprite_background(buffer_sprite* s, far_ptr buffer) {
    copy_rows(image(s->background, s), screen_at(buffer, s->x, s->y), s->height, s->width, false);
}

void erase_buffer_sprite(buffer_sprite* s, far_ptr buffer) {
    copy_rows(screen_at(buffer, s->x, s->y), image(s->background, s), s->height, s->width, false);
}

void draw_buffer_sprite(buffer_sprite* s, far_ptr buffer, int16_t transparent) {
    copy_rows(screen_at(buffer, s->x, s->y), image(current_image(s), s), s->height, s->width,
              transparent != 0);
}

void save_buffer_sprite_background_clipped(buffer_sprite* s, far_ptr buffer) {
    clip c = clip_to_screen(s);
    if (!c.on_screen) {
        s->saved_valid = 0;
        return;
    }
    // The visible part goes to the start of the save area, without the skip, and the erase reads
    // it back from there.
    copy_rows(image(s->background, s), screen_at(buffer, c.cx, c.cy), c.ch, c.cw, false);
    record(s, c);
}

void erase_buffer_sprite_clipped(buffer_sprite* s, far_ptr buffer) {
    if (s->saved_valid == 0) {
        return;
    }
    copy_rows(screen_at(buffer, s->saved_x, s->saved_y), image(s->background, s), s->saved_height,
              s->saved_width, false);
}

void draw_buffer_sprite_clipped(buffer_sprite* s, far_ptr buffer, int16_t transparent) {
    clip c = clip_to_screen(s);
    if (!c.on_screen || s->saved_valid == 0 || !valid_frame(s->current_frame)) {
        // Clearing the flag makes the next clipped erase do nothing.
        s->saved_valid = 0;
        return;
    }
    // The source begins at the first visible pixel: width 24 at x = -10, y = -3 gives 3 * 24 + 10
    // = 82.
    row_layout source = image(s->frames[s->current_frame], s,
                              static_cast<uint32_t>(c.skip_y * s->width + c.skip_x));
    copy_rows(screen_at(buffer, c.cx, c.cy), source, c.ch, c.cw, transparent != 0);
    record(s, c);
}
