#pragma once
// Block moves and fills between far addresses, ascending like the string
// instructions; each address wraps inside its own segment.

#include <cstdint>

#include "platform/far_ptr.h"

void copy_words(far_ptr destination, far_ptr source, uint16_t count);
void copy_dwords(far_ptr destination, far_ptr source, uint32_t count);
void fill_dwords(far_ptr destination, uint32_t value, uint32_t count);
