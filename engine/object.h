#pragma once
// The engine's one object record and its polygons. An object is a plain
// record owned by its caller (the demo programs keep one in zero-filled
// static storage); the engine keeps no pointer to it between calls.

#include <cstdint>

#include "engine/vector_math.h"

constexpr int16_t max_object_vertices = 24;  // vertices an object holds
constexpr int16_t max_object_polys = 16;     // polygons an object holds
constexpr int16_t max_poly_points = 4;       // points a polygon holds

// One polygon of an object, as the PLG loader made it.
struct polygon_3d {
    int16_t num_points;  // entries of vertex_list in use, at most 4
    // Indices into the object's vertex arrays, in drawing order. The loader
    // keeps every entry a vertex of the object, also past num_points.
    int16_t vertex_list[max_poly_points];
    int16_t color;      // base palette index, bits 0-7 of the colour descriptor
    int16_t shade;      // palette index drawn this frame, set by the shading step
    int16_t shading;    // 1: flat-shaded by the light; anything else: drawn in color
    int16_t two_sided;  // non-zero: seen from both sides, never a back face
    int16_t visible;    // 0 when the back-face test of this frame removed it
    int16_t active;     // 1 from the loader; carried into the render list
    int16_t clipped;    // 1 when the culling step found its object outside the view
    // 15 over the length of the polygon's normal, so that the normal's dot
    // product with the unit light times this is 15 times the cosine; 0 when
    // the polygon has no normal (fewer than three distinct, non-collinear
    // points), which leaves it lit by the ambient light alone.
    float normal_length;
};

// A 3D object: its model, where it stands, and its vertices worked out for
// the current frame. load_plg_object fills it; position_object places it.
struct object_3d {
    int16_t id;                                     // next_object_id at its load
    int16_t num_vertices;                           // vertices in use
    point_3d vertices_local[max_object_vertices];   // the model, about its origin
    point_3d vertices_world[max_object_vertices];   // set by local_to_world
    point_3d vertices_camera[max_object_vertices];  // set by world_to_camera
    int16_t num_polys;                              // polygons in use
    polygon_3d polys[max_object_polys];             // the polygons, in file order
    float radius;                                   // bounding sphere about the model-space origin
    int16_t state;                                  // 1 once loaded; for the application after that
    point_3d world_pos;                             // where its origin stands in the world
};

// The counts an operation may walk: the record's own counts, kept within its
// arrays whatever a caller stored in them.
inline int16_t vertices_in_record(const object_3d* object) {
    int16_t n = object->num_vertices;
    return n < 0 ? int16_t{0} : (n > max_object_vertices ? max_object_vertices : n);
}

// The same for the polygons.
inline int16_t polys_in_record(const object_3d* object) {
    int16_t n = object->num_polys;
    return n < 0 ? int16_t{0} : (n > max_object_polys ? max_object_polys : n);
}
