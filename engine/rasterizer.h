#pragma once
// The triangle rasterizer: fills flat-coloured triangles given by integer
// screen points into double_buffer, clipped to the clip rectangle
// (clip_rect.h). The render list calls fill_triangle once for each
// three-point facet and twice for each four-point one.
//
// A triangle is cut at its middle vertex into a half with a flat bottom and
// a half with a flat top, each drawn row by row between a left and a right
// edge. A half that needs no horizontal clipping is drawn in 16.16 fixed
// point; any other by stepping the edges in floating point and clamping
// every span.
//
// Whatever the coordinates and whatever clip rectangle is set, nothing is
// written outside the clip rectangle, and the rectangle is first cut to the
// 320 x double_buffer_height frame of the buffer. With no double buffer, or
// one whose lines are not in ordinary memory (the screen itself), nothing is
// drawn.
//
// triangle_reference.h has the same algorithm written plainly; every build
// draws its bytes, and the portable build draws with it.

#include <cstdint>

#include "platform/far_ptr.h"

// Fills the triangle in the low byte of color. Three points on one column or
// on one row draw nothing.
void fill_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                   int16_t color);

// The half with the flat top: (x1, y1) and (x2, y2) are the upper corners
// on one row, (x3, y3) the lower vertex; nothing is drawn unless y3 > y1.
void fill_flat_top_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                            int16_t color);
// The half with the flat bottom: (x1, y1) the upper vertex, (x2, y2) and
// (x3, y3) the lower corners on one row; nothing is drawn unless y3 > y1.
void fill_flat_bottom_triangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
                               int16_t y3, int16_t color);

// The fixed-point row loop: rows y_start..y_end (at least one), the first at
// `row`, each from the floor of the left edge to the floor of the right
// edge, the edges moving by their steps after every row. The four values
// are rounded once to 16.16 fixed point, to nearest with ties to even. The
// rows are not clipped (the halves clip them first), the span ends are
// clamped to the clip rectangle, and nothing is drawn unless all the rows
// lie in ordinary memory inside row's segment.
void fill_triangle_rows_fast(far_ptr row, int16_t y_start, int16_t y_end, float x_left,
                             float x_right, float step_left, float step_right, int16_t color);
