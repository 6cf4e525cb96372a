#pragma once
// Coarse visibility tests that keep work away from the later stages;
// neither cuts a polygon. The view volume is the truncated pyramid of the
// projection: the near and far planes at clip_near_z and clip_far_z, and
// side planes through the viewer at the ratios of x or y to z where the
// projection reaches the edges of the screen.

#include <cstdint>

#include "engine/object.h"

// The vertical limit of the full polygon test, as y * viewing_distance / z:
// 125.0, where the projection (with its 0.8 vertical factor) reaches the top
// and bottom rows, the same limit the object test uses. So a polygon that
// the projection would draw in the rows nearest the top or bottom edge is
// never rejected.
constexpr float polygon_vertical_limit = 125.0f;

// 1 when the object's bounding sphere lies wholly outside the view volume,
// else 0. Mode 0 tests the near and far planes only, any other mode the
// side planes too. Uses global_view, so it is called after
// build_world_to_camera and before the object's vertices are transformed;
// both demos call it once a frame with mode 1.
int16_t object_outside_view(const object_3d* object, int16_t mode);
// Sets clipped = 1 on every polygon whose camera-space vertices all lie
// beyond one plane; never sets it to 0. Mode 0: the near and far planes,
// strictly; any other mode: the whole volume, with non-strict comparisons.
// Called after world_to_camera (orbit calls it with mode 0).
void mark_clipped_polygons(object_3d* object, int16_t mode);
