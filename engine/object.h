#pragma once
// The engine's one object record and its polygons. An object is a plain
// record owned by its caller (the demo programs keep one in zero-filled
// static storage); the engine keeps no pointer to it between calls.

#include <cstdint>

#include "engine/vector_math.h"

constexpr int16_t max_object_vertices = 24;
constexpr int16_t max_object_polys = 16;
constexpr int16_t max_poly_points = 4;

struct polygon_3d {
    int16_t num_points;
    // Indices into the object's vertex arrays, in drawing order. The loader
    // keeps every entry a vertex of the object, also past num_points.
    int16_t vertex_list[max_poly_points];
    int16_t color;      // base palette index, bits 0-7 of the colour descriptor
    int16_t shade;      // palette index drawn this frame, set by the shading step
    int16_t shading;    // 1: flat-shaded by the light; anything else: drawn in color
    int16_t two_sided;  // non-zero: seen from both sides, never a back face
    int16_t visible;
    int16_t active;
    int16_t clipped;
    // 15 over the length of the polygon's normal, so that the normal's dot
    // product with the unit light times this is 15 times the cosine; 0 when
    // the polygon has no normal (fewer than three distinct, non-collinear
    // points), which leaves it lit by the ambient light alone.
    float normal_length;
};

struct object_3d {
    int16_t id;
    int16_t num_vertices;
    point_3d vertices_local[max_object_vertices];
    point_3d vertices_world[max_object_vertices];
    point_3d vertices_camera[max_object_vertices];
    int16_t num_polys;
    polygon_3d polys[max_object_polys];
    float radius;  // bounding sphere about the model-space origin
    int16_t state;
    point_3d world_pos;
};

// The counts an operation may walk: the record's own counts, kept within its
// arrays whatever a caller stored in them.
inline int16_t vertices_in_record(const object_3d* object) {
    int16_t n = object->num_vertices;
    return n < 0 ? int16_t{0} : (n > max_object_vertices ? max_object_vertices : n);
}

inline int16_t polys_in_record(const object_3d* object) {
    int16_t n = object->num_polys;
    return n < 0 ? int16_t{0} : (n > max_object_polys ? max_object_polys : n);
}
