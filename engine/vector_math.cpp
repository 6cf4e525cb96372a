/*
 * Defines the shared result slot, and the length and printing routines kept out of line.
 */
#include "engine/vector_math.h"

#include <cmath>
#include <cstdio>

float scalar_result;

namespace {

// Squared in double: 1e30 squared would overflow a float.
double sq(float a) {
    return static_cast<double>(a) * a;
}

}  // namespace

float* vector_length_3d(const vector_3d* v) {
    scalar_result = static_cast<float>(std::sqrt(sq(v->x) + sq(v->y) + sq(v->z)));
    return &scalar_result;
}

void print_vector(const point_3d* v) {
    std::printf("\n%f %f %f %f \n", static_cast<double>(v->x), static_cast<double>(v->y),
                static_cast<double>(v->z), static_cast<double>(v->w));
}
