/*
 * Moves, scales and compares objects through world_pos, the local vertices and the radius. The
 * world vertices are derived from these, so a move or a scaling shows there only after the next
 * local_to_world.
 */
#include "engine/placement.h"

#include <cmath>

void local_to_world(object_3d* object) {
    translate_points(object->vertices_local, object->vertices_world, vertices_in_record(object),
                     object->world_pos);
    polygon_3d* const end = object->polys + polys_in_record(object);
    // Unrolled, the constants are not formed again for every polygon.
#pragma GCC unroll 4
    for (polygon_3d* poly = object->polys; poly != end; ++poly) {
        poly->visible = 1;
        poly->clipped = 0;
    }
}

void position_object(object_3d* object, int16_t x, int16_t y, int16_t z) {
    object->world_pos.x = x;
    object->world_pos.y = y;
    object->world_pos.z = z;
}

void translate_object(object_3d* object, int16_t dx, int16_t dy, int16_t dz) {
    object->world_pos.x += static_cast<float>(dx);
    object->world_pos.y += static_cast<float>(dy);
    object->world_pos.z += static_cast<float>(dz);
}

void scale_object(object_3d* object, float factor) {
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        point_3d& v = object->vertices_local[i];
        v.x *= factor;
        v.y *= factor;
        v.z *= factor;
    }
    // A normal's length grows with the square of the scale, and normal_length is 15 over it: a
    // factor of 2 turns 0.6 into 0.15. The square also keeps the value positive when the factor is
    // negative.
    double area_factor = static_cast<double>(factor) * factor;
    for (int16_t k = 0; k < polys_in_record(object); ++k) {
        float& length = object->polys[k].normal_length;
        length = area_factor > 0.0 ? static_cast<float>(length / area_factor) : 0.0f;
    }
    object->radius *= std::fabs(factor);
}

int16_t bounding_sphere_test(const object_3d* a, const object_3d* b) {
    float dx = a->world_pos.x - b->world_pos.x;
    float dy = a->world_pos.y - b->world_pos.y;
    float dz = a->world_pos.z - b->world_pos.z;
    auto d2 = static_cast<float>(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                                 static_cast<double>(dz) * dz);
    auto ra2 = static_cast<float>(static_cast<double>(a->radius) * a->radius);
    auto rb2 = static_cast<float>(static_cast<double>(b->radius) * b->radius);
    // Squares are compared, so no root is needed. With radii 3 and 4, a distance of 3.5 gives
    // 12.25 < 16 and 2; 4.5 gives 20.25 < 25 and 1; 5 gives 25, not below 25, and 0.
    if (d2 < ra2) {
        return 2;
    }
    if (d2 < rb2) {
        return 2;
    }
    if (d2 < static_cast<double>(ra2) + rb2) {
        return 1;
    }
    return 0;
}
