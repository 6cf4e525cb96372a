#include "engine/span_fill.h"

#include "graphics/block_move.h"
#include "platform/memory.h"

namespace {

// Address of byte x of the row; a negative x reaches back before the row,
// inside the same segment.
far_ptr byte_at(far_ptr row, int x) {
    return far_add(row, static_cast<uint32_t>(x));
}

void store_byte(far_ptr row, int x, uint8_t value) {
    poke_byte(byte_at(row, x), value);
}

}  // namespace

void fill_span(far_ptr row, int16_t x1, int16_t x2, int16_t color) {
    int first = x1;
    int last = x2;
    if (first > last) {
        return;
    }
    uint8_t value = static_cast<uint8_t>(color);
    if (first & 1) {
        store_byte(row, first++, value);
    }
    if (!(last & 1)) {
        store_byte(row, last--, value);
    }
    // After the two ends the run starts even and ends odd, so it is a whole
    // number of words (none for a span of one or two bytes at an odd start).
    uint32_t words = static_cast<uint32_t>(last - first + 1) / 2u;
    if (words > 0) {
        far_fill_words(byte_at(row, first), static_cast<uint16_t>(value * 0x0101u), words);
    }
}

void fill_span_words(far_ptr row, int16_t x1, int16_t x2, int16_t color) {
    fill_span(row, x1, x2, color);
}

void fill_span_dwords(far_ptr row, int16_t x1, int16_t x2, int16_t color) {
    int first = x1;
    int last = x2;
    if (first > last) {
        return;
    }
    uint8_t value = static_cast<uint8_t>(color);
    if (last - first <= 3) {
        for (int x = first; x <= last; ++x) {
            store_byte(row, x, value);
        }
        return;
    }
    while (first & 3) {
        store_byte(row, first++, value);
    }
    while ((last & 3) != 3) {
        store_byte(row, last--, value);
    }
    // With at least five bytes the two ends never cross by more than one, so
    // the count below is never negative.
    uint32_t dwords = static_cast<uint32_t>(last - first + 1) / 4u;
    if (dwords > 0) {
        fill_dwords(byte_at(row, first), value * 0x01010101u, dwords);
    }
}
