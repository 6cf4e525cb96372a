#pragma once
// Homogeneous points and three-component vector operations. The operations
// read and write x, y and z only; w is left as it is (1.0 for positions, 0
// for directions, by the caller's choice).

#include <cstdint>

// A point (w 1) or a direction (w 0) in homogeneous coordinates.
struct point_3d {
    float x;  // to the right
    float y;  // up
    float z;  // away from the viewer, in camera space
    float w;  // 1 for positions, 0 for directions
};

// Directions and differences; the same layout as a point.
using vector_3d = point_3d;

// The one place through which dot_product_3d, vector_length_3d and
// compute_object_radius hand back their result: each call overwrites it, so a
// caller reads it before the next such call.
extern float scalar_result;

// These three are defined here so that the back-face test and the lighting,
// which chain them for every polygon of every frame, keep the values in
// registers.

// u.x*v.x + u.y*v.y + u.z*v.z, returned through scalar_result.
inline float* dot_product_3d(const vector_3d* u, const vector_3d* v) {
    double sum = static_cast<double>(u->x) * v->x + static_cast<double>(u->y) * v->y +
                 static_cast<double>(u->z) * v->z;
    scalar_result = static_cast<float>(sum);
    return &scalar_result;
}

// out = to - from, component by component, so out may be either input.
inline void make_vector_3d(const point_3d* from, const point_3d* to, vector_3d* out) {
    out->x = to->x - from->x;
    out->y = to->y - from->y;
    out->z = to->z - from->z;
}

// out = u x v; out must not be u or v.
inline void cross_product_3d(const vector_3d* u, const vector_3d* v, vector_3d* out) {
    out->x =
        static_cast<float>(static_cast<double>(u->y) * v->z - static_cast<double>(u->z) * v->y);
    out->y =
        static_cast<float>(-(static_cast<double>(u->x) * v->z - static_cast<double>(u->z) * v->x));
    out->z =
        static_cast<float>(static_cast<double>(u->x) * v->y - static_cast<double>(u->y) * v->x);
}

// to[i] = from[i] + by in x, y and z for the first count points, to's w kept;
// to may be from. Each lane of the vector form is the scalar float addition.
inline void translate_points(const point_3d* from, point_3d* to, int16_t count,
                             const vector_3d& by) {
    for (int16_t i = 0; i < count; ++i) {
        to[i].x = from[i].x + by.x;
        to[i].y = from[i].y + by.y;
        to[i].z = from[i].z + by.z;
    }
}

// The length of v, returned through scalar_result.
float* vector_length_3d(const vector_3d* v);
// Diagnostics: "\n", then x, y, z and w each as "%f ", then "\n".
void print_vector(const point_3d* v);
