#include "graphics/block_move.h"

#include "platform/memory.h"

void copy_words(far_ptr destination, far_ptr source, uint16_t count) {
    far_copy(destination, source, count * 2u);
}

void copy_dwords(far_ptr destination, far_ptr source, uint32_t count) {
    // A segment holds 16384 dwords; more would wrap onto what was just written.
    far_copy(destination, source, count * 4u);
}

void fill_dwords(far_ptr destination, uint32_t value, uint32_t count) {
    far_fill_dwords(destination, value, count);
}
