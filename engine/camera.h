#pragma once
// The engine's one viewer: where it stands, how it is turned, the limits of
// the view volume and the light, as global settings with their defaults
// (the clip rectangle among them, in clip_rect.h); and the world-to-camera
// transform. In camera space the viewer sits at the
// origin looking along +z, x to the right and y up.

#include <cstdint>

#include "engine/clip_rect.h"
#include "engine/matrix_math.h"
#include "engine/object.h"
#include "engine/vector_math.h"

extern float clip_near_z;       // 100.0: nearest camera-space z drawn
extern float clip_far_z;        // 3200.0: farthest camera-space z drawn
extern float viewing_distance;  // 200.0: perspective distance of the projection
extern point_3d view_point;     // (0, 0, 0, 1): the viewer in world space
extern vector_3d light_source;  // the unit direction of the one light
extern float ambient_light;     // 6.0: light added to every lit polygon
// The viewer's turn about x, y and z in whole degrees 0..360.
extern int16_t view_angle_x;
extern int16_t view_angle_y;  // see view_angle_x
extern int16_t view_angle_z;  // see view_angle_x
// The world-to-camera matrix of the current frame: a camera-space point is
// (x, y, z, 1) * global_view.
extern matrix_4x4 global_view;

// Builds global_view from view_point and the view angles: the world moved
// by -view_point, then turned the opposite way of the viewer about x, y and
// z in that order. Called once a frame before anything uses global_view.
void build_world_to_camera();
// Writes vertices_camera x, y and z for the object's vertices from
// vertices_world and global_view. Chooses its case from the view angles, so
// they must not have changed since build_world_to_camera. Called once a
// frame for an object that survived the culling test, after its shading.
void world_to_camera(object_3d* object);
