#pragma once
// The perspective projection of camera-space points onto the 320x200
// screen, about its centre (160, 100): x' = 160 + x * h / z and y' = 100 -
// y * v / z, worked in double, rounded to float and truncated to 16 bits. A
// point at or behind the viewer (z <= 0) or one whose x' or y' is not a
// number does not project. draw_facets projects every facet's points with
// project_four; project_point is the same for one point.

#include <cstdint>

#include "engine/float_convert.h"
#include "engine/vector_math.h"

constexpr float screen_centre_x = 160.0f;  // the column the z axis projects to
constexpr float screen_centre_y = 100.0f;  // the line the z axis projects to

// The projected points of up to four points, the columns and the lines
// apart.
struct alignas(16) screen_quad {
    int16_t x[4];  // the columns of the points
    int16_t y[4];  // the lines of the points
};

// False, and *x and *y untouched, when p does not project.
inline bool project_point(const point_3d& p, float horizontal, float vertical, int16_t* x,
                          int16_t* y) {
    if (!(p.z > 0.0f)) {
        return false;
    }
    auto sx = static_cast<float>(screen_centre_x + static_cast<double>(p.x) * horizontal / p.z);
    auto sy = static_cast<float>(screen_centre_y - static_cast<double>(p.y) * vertical / p.z);
    if (!(sx == sx) || !(sy == sy)) {
        return false;
    }
    *x = trunc_to_int16(sx);
    *y = trunc_to_int16(sy);
    return true;
}

// Projects p[0] to p[3] as project_point does each. Bit k of the result is
// set when p[k] projects, and out->x[k] and out->y[k] then hold its point;
// for the others they are unspecified.
inline unsigned project_four(const point_3d* p, float horizontal, float vertical,
                             screen_quad* out) {
    unsigned in_front = 0;
    for (int k = 0; k < 4; ++k) {
        if (project_point(p[k], horizontal, vertical, &out->x[k], &out->y[k])) {
            in_front |= 1u << k;
        }
    }
    return in_front;
}
