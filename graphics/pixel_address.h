#pragma once
// Where pixel (x, y) of a 320-byte-per-line frame lies: the target plus
// y * 320 + x, computed in 16 bits so that it wraps inside the target's
// segment.

#include <cstdint>

#include "platform/far_ptr.h"

// y * 320 + x, wrapped to 16 bits.
inline uint16_t pixel_offset(int16_t x, int16_t y) {
    return static_cast<uint16_t>(static_cast<uint16_t>(y) * 320u + static_cast<uint16_t>(x));
}

// The address of pixel (x, y) of the frame at target.
inline far_ptr pixel_address(far_ptr target, int16_t x, int16_t y) {
    return far_add(target, pixel_offset(x, y));
}
