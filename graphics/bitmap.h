#pragma once
// Positioned single images: a bitmap is grabbed from and drawn into any
// 320-byte-per-line buffer at its (x, y), unclipped.

#include <cstdint>

#include "platform/far_ptr.h"

// One image and where it goes; the caller sets every field but pixels.
struct bitmap {
    int16_t x, y;           // top-left pixel in the buffer
    int16_t width, height;  // in pixels
    far_ptr pixels;         // width x height bytes, row by row
};

// 1 when pixels of width x height + 1 bytes were allocated, else 0 (also for
// sizes the far heap cannot give). Does not store width and height: the
// caller sets them.
int16_t create_bitmap(bitmap* b, int16_t width, int16_t height);
// Releases pixels, if any, and sets it to null.
void delete_bitmap(bitmap* b);
// The width x height block at (x, y) of the buffer into pixels.
void grab_bitmap(bitmap* b, far_ptr buffer);
// pixels at (x, y) of the buffer; transparent non-zero skips colour 0.
void draw_bitmap(bitmap* b, far_ptr buffer, int16_t transparent);
