/*
 * Moves sprites as rectangular blocks: cells are cut from a sheet into frames, and save, erase and
 * draw copy between the sprite's own images and its place in a target buffer. Both sides are
 * described as row layouts and handed to copy_rows; the screen and _db forms differ only in the
 * target. The scaled draw instead walks the pixels itself. Position and cell size are read afresh
 * at each call, so neither may change between a save and the erase that undoes it.
 */
#include "graphics/sprite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graphics/buffer_window.h"
#include "graphics/frame.h"
#include "graphics/pixel_address.h"
#include "graphics/sprite_sheet.h"
#include "platform/memory.h"

// Allocations and copies read these globals, not the record's width and height. After a change,
// existing images no longer match: a 16 x 16 frame was given 257 bytes, while a 32 x 32 copy
// covers 1024.
int16_t sprite_width = 16;
int16_t sprite_height = 16;

namespace {

bool valid_frame(int16_t frame) {
    return frame >= 0 && frame < sprite_max_frames;
}

far_ptr current_image(const sprite* s) {
    // An out-of-range frame number yields the same null as an empty slot, so the array is not
    // indexed outside its bounds.
    return valid_frame(s->current_frame) ? s->frames[s->current_frame] : far_null;
}

row_layout on_screen(far_ptr target, const sprite* s) {
    return row_layout{target, pixel_offset(s->x, s->y), 320};
}

row_layout image(far_ptr start) {
    // Images are packed: each row starts sprite_width bytes after the last, against 320 on the
    // screen.
    return row_layout{start, 0, sprite_width};
}

void save_from(far_ptr target, sprite* s) {
    // The destination comes first. The final false copies colour 0 as well, since a background
    // must come back complete; only draw_into passes true.
    copy_rows(image(s->background), on_screen(target, s), sprite_height, sprite_width, false);
}

void erase_into(far_ptr target, sprite* s) {
    copy_rows(on_screen(target, s), image(s->background), sprite_height, sprite_width, false);
}

void draw_into(far_ptr target, sprite* s) {
    copy_rows(on_screen(target, s), image(current_image(s)), sprite_height, sprite_width, true);
}

far_ptr allocate(int32_t w, int32_t h) {
    // A size image_bytes rejects comes back as 0 and ends as null without asking the heap: 16 x 16
    // asks for 257 bytes, 256 x 256 is refused.
    uint32_t bytes = image_bytes(w, h);
    return bytes == 0 ? far_null : far_alloc(bytes);
}

}  // namespace

void init_sprite(sprite* s, int16_t x, int16_t y, int16_t a4, int16_t a5, int16_t a6, int16_t a7) {
    s->x = x;
    s->y = y;
    s->old_x = x;
    s->old_y = y;
    s->width = sprite_width;
    s->height = sprite_height;
    s->user_1 = a4;
    s->user_2 = a5;
    s->user_4 = a6;
    s->user_3 = a7;
    s->current_frame = 0;
    s->num_frames = 0;
    s->status = 0;
    // The slots must be null before the first grab or delete, because both free whatever non-null
    // pointer they find. For the same reason a sprite in use needs delete_sprite before another
    // init_sprite, which overwrites its pointers without freeing them.
    for (far_ptr& f : s->frames) {
        f = far_null;
    }
    s->background = allocate(sprite_width, sprite_height);
    if (far_is_null(s->background)) {
        std::printf("\ncouldn't allocate sprite background");
    }
}

void delete_sprite(sprite* s) {
    if (!far_is_null(s->background)) {
        far_free(s->background);
    }
    // Clearing the pointer keeps a second delete_sprite from freeing the block twice.
    s->background = far_null;
    for (far_ptr& f : s->frames) {
        if (!far_is_null(f)) {
            far_free(f);
        }
        f = far_null;
    }
}

void grab_sprite_frame(const pcx_picture* sheet, sprite* s, int16_t frame, int16_t cell_x,
                       int16_t cell_y) {
    if (!valid_frame(frame)) {
        return;
    }
    // The old image is released before the new one is requested, so it is lost even when the
    // allocation then fails.
    if (!far_is_null(s->frames[frame])) {
        far_free(s->frames[frame]);
    }
    s->frames[frame] = allocate(sprite_width, sprite_height);
    if (far_is_null(s->frames[frame])) {
        std::printf("\ncouldn't allocate sprite frame");
        return;
    }
    row_layout cell{sheet->pixels, sheet_cell_offset(sprite_width, sprite_height, cell_x, cell_y),
                    320};
    copy_rows(image(s->frames[frame]), cell, sprite_height, sprite_width, false);
    s->num_frames = static_cast<int16_t>(s->num_frames + 1);
}

void save_sprite_background(sprite* s) {
    save_from(video_buffer, s);
}
void erase_sprite(sprite* s) {
    erase_into(video_buffer, s);
}
void draw_sprite(sprite* s) {
    draw_into(video_buffer, s);
}
void save_sprite_background_db(sprite* s) {
    save_from(double_buffer, s);
}
void erase_sprite_db(sprite* s) {
    erase_into(double_buffer, s);
}
void draw_sprite_db(sprite* s) {
    draw_into(double_buffer, s);
}

void draw_sprite_scaled_db(sprite* s, float size) {
    // Source pixels advanced per drawn pixel: a 16-pixel cell at size 32 steps by 0.5 and shows
    // each column twice, at size 8 it steps by 2 and skips every other one.
    const float x_step = static_cast<float>(sprite_width) / size;
    const float y_step = static_cast<float>(sprite_height) / size;
    // Truncated toward zero into a 16-bit count; sizes below 1, NaN and the
    // negative draw nothing.
    const int32_t n = size >= 1.0f ? static_cast<int32_t>(std::fmin(size, 32767.0f)) : 0;
    const far_ptr frame = current_image(s);
    const buffer_window from = window_of(frame);
    const buffer_window to = window_of(double_buffer);
    far_ptr destination = pixel_address(double_buffer, s->x, s->y);
    uint32_t source_row = 0;
    float y_acc = 0.0f;
    for (int32_t row = 0; row < n; ++row) {
        float x_acc = 0.0f;
        for (int32_t k = 0; k < n; ++k) {
            auto column = static_cast<uint32_t>(static_cast<int32_t>(x_acc));
            uint8_t p = load_byte(from, far_add(frame, source_row + column));
            if (p != 0) {
                store_byte(to, far_add(destination, static_cast<uint32_t>(k)), p);
            }
            x_acc += x_step;
        }
        y_acc += y_step;
        destination = far_add(destination, 320);
        // Offsets are 16-bit: the product only matters modulo 65536.
        source_row = static_cast<uint32_t>(static_cast<int32_t>(y_acc)) *
                     static_cast<uint32_t>(sprite_width);
    }
}

int16_t sprites_overlap(const sprite* a, const sprite* b) {
    auto distance = [](int16_t p, int16_t q) {
        // The difference is cut to 16 bits; the unsigned result can still hold 32768, the
        // magnitude of the lowest value.
        auto d = static_cast<int16_t>(p - q);
        return static_cast<uint16_t>(d < 0 ? -d : d);
    };
    // Integer division: a cell of 16 gives 16 - 2 = 14, so sprites 13 pixels apart overlap and 14
    // apart do not.
    auto bound = [](int16_t cell) { return static_cast<uint16_t>(cell - cell / 8); };
    return distance(a->x, b->x) < bound(sprite_width) && distance(a->y, b->y) < bound(sprite_height)
               ? 1
               : 0;
}
