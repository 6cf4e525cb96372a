#include "engine/vector_math.h"

#include <cmath>
#include <cstdio>

float scalar_result;

namespace {

double sq(float a) {
    return static_cast<double>(a) * a;
}

}  // namespace

float* dot_product_3d(const vector_3d* u, const vector_3d* v) {
    double sum = static_cast<double>(u->x) * v->x + static_cast<double>(u->y) * v->y +
                 static_cast<double>(u->z) * v->z;
    scalar_result = static_cast<float>(sum);
    return &scalar_result;
}

void make_vector_3d(const point_3d* from, const point_3d* to, vector_3d* out) {
    out->x = to->x - from->x;
    out->y = to->y - from->y;
    out->z = to->z - from->z;
}

void cross_product_3d(const vector_3d* u, const vector_3d* v, vector_3d* out) {
    out->x =
        static_cast<float>(static_cast<double>(u->y) * v->z - static_cast<double>(u->z) * v->y);
    out->y =
        static_cast<float>(-(static_cast<double>(u->x) * v->z - static_cast<double>(u->z) * v->x));
    out->z =
        static_cast<float>(static_cast<double>(u->x) * v->y - static_cast<double>(u->y) * v->x);
}

float* vector_length_3d(const vector_3d* v) {
    scalar_result = static_cast<float>(std::sqrt(sq(v->x) + sq(v->y) + sq(v->z)));
    return &scalar_result;
}

void print_vector(const point_3d* v) {
    std::printf("\n%f %f %f %f \n", static_cast<double>(v->x), static_cast<double>(v->y),
                static_cast<double>(v->z), static_cast<double>(v->w));
}
