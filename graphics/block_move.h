#pragma once
// Block moves and fills between far addresses, ascending like the string
// instructions; each address wraps inside its own segment.

#include <cstdint>

#include "platform/far_ptr.h"

// Copies count 16-bit words from source to destination.
void copy_words(far_ptr destination, far_ptr source, uint16_t count);
// Copies count 32-bit words from source to destination.
void copy_dwords(far_ptr destination, far_ptr source, uint32_t count);
// Stores value, little-endian, count times from destination on.
void fill_dwords(far_ptr destination, uint32_t value, uint32_t count);
