#pragma once
// Wide images for scrolling: a layer is built from blocks of any 320-byte-
// per-line buffer and drawn as a band 320 pixels wide that wraps around the
// layer's width.

#include <cstdint>

#include "platform/far_ptr.h"

// A scrolling image, wider than the screen or as wide.
struct layer {
    int16_t width, height;  // in pixels, set by create_layer
    far_ptr pixels;         // width x height bytes, row by row
};

// Allocates pixels of width x height + 2 bytes and stores width and height:
// 1. When the far heap cannot give them, 0, pixels null and width and height
// unchanged.
int16_t create_layer(layer* l, int16_t width, int16_t height);
// Releases pixels, if any, and sets it to null.
void delete_layer(layer* l);
// The width x height block at (x, y) of the buffer into the layer, its
// top-left at (layer_x, layer_y).
void build_layer(layer* l, int16_t layer_x, int16_t layer_y, far_ptr buffer, int16_t x, int16_t y,
                 int16_t width, int16_t height);
// Buffer lines y to y + lines - 1, all 320 columns, from the layer's lines
// scroll_y on and columns scroll_x on; past the layer's right edge the band
// goes on from its column 0. Transparent non-zero skips colour 0.
void draw_layer(layer* l, int16_t scroll_x, int16_t scroll_y, far_ptr buffer, int16_t y,
                int16_t lines, int16_t transparent);
