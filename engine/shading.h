#pragma once
// Back-face removal and flat shading, in world space.

#include "engine/object.h"

// The normal of `poly` from its first three points in `vertices` (the
// object's local or world vertices): (p2 - p0) x (p1 - p0). The loader forms
// normal_length from the local one, the shading step lights by the world one.
vector_3d polygon_normal(const point_3d* vertices, const polygon_3d& poly);

// For every polygon of the object: visible = 1 when it faces view_point (a
// two-sided polygon always), else 0; and for a visible one its shade: a lit
// polygon (shading 1) is drawn at its colour minus the light it receives,
// 15 times the cosine to light_source plus ambient_light, at most 15 (only
// the ambient light when the light falls on its back); any other at its
// colour. An invisible polygon keeps the shade it had. Called once a frame
// after local_to_world and before world_to_camera.
void cull_and_light_polygons(object_3d* object);
