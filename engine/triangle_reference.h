#pragma once
// The triangle filler written plainly, step by step as the rasterizer is
// defined: the split at the middle vertex, the two halves, the fixed-point
// row loop and the clamping row loop, the span of single bytes and words.
// The rasterizer's fast forms (rasterizer.cpp) leave exactly the bytes
// these leave, which the tests check; the portable build draws with these.
//
// They draw into a raster_canvas: host pixels and the clip rectangle cut to
// the buffer. Coordinates and steps are those of the public entry points
// (rasterizer.h), widened to int.

#include <cstdint>
#include <utility>

// What a fill draws into: the double buffer's lines in host memory, and the
// clip rectangle cut to the 320 columns and to the lines the buffer has in
// its segment, every bound inclusive.
struct raster_canvas {
    uint8_t* pixels;  // line 0 of the buffer, 320 bytes a line
    int min_x;        // the leftmost column drawn
    int min_y;        // the top line drawn
    int max_x;        // the rightmost column drawn
    int max_y;        // the bottom line drawn
};

// The canvas of the double buffer and the clip rectangle as they are now;
// false when nothing can be drawn (no buffer, or no column or line left).
bool find_raster_canvas(raster_canvas* canvas);

// Bytes x1..x2 (x1 <= x2) of the row: a single byte at an odd x1 and at an
// even x2, 16-bit words of the doubled colour between.
void reference_fill_span(uint8_t* row, int x1, int x2, uint8_t color);

// Rows y_start..y_end (at least one) from `row`, between the left and right
// edges in 16.16 fixed point: each float rounded once to fixed point, to
// nearest with ties to even, then the integer steps added row by row. A
// row's ends are the floors of the edges, held inside the canvas's columns
// (the accumulated steps can put a left end one pixel past a vertex).
void reference_fill_rows_fast(const raster_canvas& canvas, uint8_t* row, int y_start, int y_end,
                              float x_left, float x_right, float step_left, float step_right,
                              uint8_t color);

// The half with the flat top: (x1, x2) the upper corners on row y1, (x3,
// y3) the lower vertex, y3 > y1.
void reference_fill_flat_top(const raster_canvas& canvas, int x1, int y1, int x2, int x3, int y3,
                             uint8_t color);
// The half with the flat bottom: (x1, y1) the upper vertex, (x2, x3) the
// lower corners on row y3, y3 > y1.
void reference_fill_flat_bottom(const raster_canvas& canvas, int x1, int y1, int x2, int x3, int y3,
                                uint8_t color);

// Puts three points in order of their rows by three compare-and-swaps, each
// exchanging whole points only when the second lies strictly higher; points
// on one row keep their order.
inline void sort_by_rows(int& x1, int& y1, int& x2, int& y2, int& x3, int& y3) {
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y3 < y1) {
        std::swap(x1, x3);
        std::swap(y1, y3);
    }
    if (y3 < y2) {
        std::swap(x2, x3);
        std::swap(y2, y3);
    }
}

// A whole triangle: sorted by row, rejected when it cannot show, and cut at
// its middle vertex into the two halves.
void reference_fill_triangle(const raster_canvas& canvas, int x1, int y1, int x2, int y2, int x3,
                             int y3, uint8_t color);
