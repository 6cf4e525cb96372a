#pragma once
// The clip rectangle of the 3D engine: the part of the frame that triangles
// are drawn into, in pixels, every bound inclusive. The rasterizer reads it
// on every call; the camera settings start it at the whole 320 x 200 screen
// and nothing in the demos changes it.

#include <cstdint>

extern int16_t poly_clip_min_x;  // 0: the leftmost column drawn
extern int16_t poly_clip_min_y;  // 0: the top line drawn
extern int16_t poly_clip_max_x;  // 319: the rightmost column drawn
extern int16_t poly_clip_max_y;  // 199: the bottom line drawn
