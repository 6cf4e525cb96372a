#pragma once
// Placing an object in the world. Orientation is not stored: rotate_object
// (rotation.h) turns the local vertices themselves, and the world transform
// is a pure translation by world_pos.

#include <cstdint>

#include "engine/object.h"

// vertices_world = vertices_local + world_pos, and every polygon's visible =
// 1 and clipped = 0, so the back-face step and the clipper start each frame
// clean. Called once a frame for an object that survived the culling test.
void local_to_world(object_3d* object);
// world_pos = (x, y, z). The demo programs call it once after loading.
void position_object(object_3d* object, int16_t x, int16_t y, int16_t z);
// world_pos += (dx, dy, dz).
void translate_object(object_3d* object, int16_t dx, int16_t dy, int16_t dz);
// Scales the local vertices and the radius by factor and divides every
// normal_length by factor squared. A negative factor mirrors the object
// through its origin and keeps the radius positive; a factor of 0 leaves a
// point with no normals (normal_length 0).
void scale_object(object_3d* object, float factor);
// 2 when the centre of either object lies strictly inside the other's
// sphere, else 1 when the centres are closer than sqrt(ra^2 + rb^2), else 0.
int16_t bounding_sphere_test(const object_3d* a, const object_3d* b);
