#pragma once
// Where a cell of a sprite sheet lies: cells of (w + 1) x (h + 1) pixels
// whose first line and column are a one-pixel border, so the image of cell
// (cell_x, cell_y) starts at column (w + 1) * cell_x + 1, line
// (h + 1) * cell_y + 1 of the sheet's 320-byte lines.

#include <cstdint>

#include "platform/far_ptr.h"

// The offset from the sheet's first pixel of the image of cell (cell_x,
// cell_y), for cells of w x h pixels.
inline uint32_t sheet_cell_offset(int32_t w, int32_t h, int16_t cell_x, int16_t cell_y) {
    uint32_t column = static_cast<uint32_t>((w + 1) * cell_x + 1);
    uint32_t line = static_cast<uint32_t>((h + 1) * cell_y + 1);
    return line * 320u + column;
}

// The bytes of a frame or save area of w x h pixels and one spare byte; 0
// when that is not a size the far heap can give.
inline uint32_t image_bytes(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0 || w * h >= 0xffff) {
        return 0;
    }
    return static_cast<uint32_t>(w * h + 1);
}
