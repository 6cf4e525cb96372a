#pragma once
// The arithmetic both star-field variants share. The stars' numbers are
// those of exact arithmetic, rounded only where a result is stored: the
// depth and drift sums are rounded once to float, the colours and screen
// positions are truncated from the exact values. Extended precision gives
// the same results for these operands; plain double arithmetic does not
// (trunc(31.0 - 10 * 0.1) would be 30, not 29), and long double is not the
// x87 format everywhere, so nothing here relies on either.

#include <cstdint>

// The float nearest the exact sum a + b.
float add_rounded_once(double a, double b);

// trunc(31.0 - age * 0.1), with 0.1 the double nearest one tenth.
int32_t fading_star_color(int16_t age);
// trunc(age * 0.05 + 26.0), with 0.05 the double nearest one twentieth.
int32_t rising_star_color(int16_t age);

// trunc(coordinate / z * 5.0) + centre, for a star with z > 0. Positions far
// outside the picture are held at +-32767 before the centre is added, so no
// conversion overflows.
int32_t project_star(float coordinate, float z, int32_t centre);

// Stores the low 8 bits of the colour at (sx, sy) of double_buffer when the
// point lies within the 320 x 200 picture (and within the buffer).
void plot_star(int32_t sx, int32_t sy, int32_t color);
