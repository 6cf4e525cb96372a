#pragma once
// Filling one horizontal span of a row, bytes x1..x2 inclusive, with the low
// byte of a colour. The row is a far address (the start of a line of a
// 320-byte-per-line picture, in ordinary or video memory); addresses wrap
// inside its segment. A span with x1 > x2 writes nothing.
//
// The 3D engine's rasterizer stores its spans directly (span_store.h) with
// the same effect; these are the far-address members of the family, for
// callers that draw one span at a time.

#include <cstdint>

#include "platform/far_ptr.h"

// A single byte at an odd start and at an even end, 16-bit words between.
void fill_span(far_ptr row, int16_t x1, int16_t x2, int16_t color);
// The same stores as fill_span.
void fill_span_words(far_ptr row, int16_t x1, int16_t x2, int16_t color);
// Single bytes up to the next and back to the previous 4-byte boundary,
// 32-bit stores through fill_dwords between.
void fill_span_dwords(far_ptr row, int16_t x1, int16_t x2, int16_t color);
