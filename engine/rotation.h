#pragma once
// Turning an object about its own origin by whole-degree angles.

#include <cstdint>

#include "engine/object.h"

// Rotates vertices_local in place: about x by angle_x first, then about y,
// then about z (angles 0..360, indices into the trig tables). All three 0
// leaves the vertices untouched; one or two non-zero angles take a
// specialised path that computes only the coordinates they move. flight
// calls it from its controls and once at the end of every frame.
void rotate_object(object_3d* object, int16_t angle_x, int16_t angle_y, int16_t angle_z);
