#pragma once
// Homogeneous points and three-component vector operations. The operations
// read and write x, y and z only; w is left as it is (1.0 for positions, 0
// for directions, by the caller's choice).

struct point_3d {
    float x;
    float y;
    float z;
    float w;
};

// Directions and differences; the same layout as a point.
using vector_3d = point_3d;

// The one place through which dot_product_3d, vector_length_3d and
// compute_object_radius hand back their result: each call overwrites it, so a
// caller reads it before the next such call.
extern float scalar_result;

// u.x*v.x + u.y*v.y + u.z*v.z, returned through scalar_result.
float* dot_product_3d(const vector_3d* u, const vector_3d* v);
// out = to - from, component by component, so out may be either input.
void make_vector_3d(const point_3d* from, const point_3d* to, vector_3d* out);
// out = u x v; out must not be u or v.
void cross_product_3d(const vector_3d* u, const vector_3d* v, vector_3d* out);
// The length of v, returned through scalar_result.
float* vector_length_3d(const vector_3d* v);
// Diagnostics: "\n", then x, y, z and w each as "%f ", then "\n".
void print_vector(const point_3d* v);
