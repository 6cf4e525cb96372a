/*
 * Rejects work in two passes around the vertex transform. First an object's centre goes through
 * global_view and its bounding sphere is compared with the view volume; later the camera-space
 * vertices of each polygon are tested, and a polygon is flagged when one single plane has all its
 * points beyond it. A polygon that crosses a plane, or has its points beyond different planes,
 * stays unflagged.
 */
#include "engine/culling.h"

#include "engine/camera.h"

namespace {

constexpr float half_screen_width = 160.0f;
// The projection's 0.8 vertical factor makes this 125 * 0.8 = 100, half of the 200 rows.
constexpr float object_vertical_limit = 125.0f;

// The points a polygon test looks at: its own, 1 to 4.
int16_t points_of(const polygon_3d& poly) {
    int16_t n = poly.num_points;
    // At least 1, because with no points to test every flag in outside_volume would stay true and
    // the polygon would be rejected.
    return n < 1 ? int16_t{1} : (n > max_poly_points ? max_poly_points : n);
}

// All four depths on the near side of the near plane, or all on the far side
// of the far plane; a triangle's fourth depth repeats its third.
inline bool beyond_near_or_far(const point_3d* v, const polygon_3d& poly, float near, float far) {
    const int16_t* l = poly.vertex_list;
    const int16_t fourth = poly.num_points == 4 ? l[3] : l[2];
    const float z[4] = {v[l[0]].z, v[l[1]].z, v[l[2]].z, v[fourth].z};
    bool all_near = true;
    bool all_far = true;
    for (float depth : z) {
        all_near = all_near && depth < near;
        all_far = all_far && depth > far;
    }
    return all_near || all_far;
}

bool outside_volume(const object_3d* object, const polygon_3d& poly, float kx, float ky) {
    const int16_t n = points_of(poly);
    // One flag a plane: near, far, left, right, bottom, top. A flag survives only while every
    // point so far is on or beyond its plane.
    bool all[6] = {true, true, true, true, true, true};
    for (int16_t k = 0; k < n; ++k) {
        const point_3d& p = object->vertices_camera[poly.vertex_list[k]];
        // The side limits grow with the point's own depth: with kx = 160 / 200 = 0.8, a point at z
        // 500 has the limit 400, and x = 400 already counts as outside.
        auto x_limit = static_cast<float>(static_cast<double>(kx) * p.z);
        auto y_limit = static_cast<float>(static_cast<double>(ky) * p.z);
        all[0] = all[0] && p.z <= clip_near_z;
        all[1] = all[1] && p.z >= clip_far_z;
        all[2] = all[2] && p.x <= -x_limit;
        all[3] = all[3] && p.x >= x_limit;
        all[4] = all[4] && p.y <= -y_limit;
        all[5] = all[5] && p.y >= y_limit;
    }
    for (bool outside : all) {
        if (outside) {
            return true;
        }
    }
    return false;
}

}  // namespace

int16_t object_outside_view(const object_3d* object, int16_t mode) {
    const matrix_4x4& m = global_view;
    const double wx = object->world_pos.x;
    const double wy = object->world_pos.y;
    const double wz = object->world_pos.z;
    auto cx = static_cast<float>(wx * m[0][0] + wy * m[1][0] + wz * m[2][0] + m[3][0]);
    auto cy = static_cast<float>(wx * m[0][1] + wy * m[1][1] + wz * m[2][1] + m[3][1]);
    auto cz = static_cast<float>(wx * m[0][2] + wy * m[1][2] + wz * m[2][2] + m[3][2]);
    const double r = object->radius;

    // The whole sphere must be past the plane: a centre at z 60 with radius 50 reaches 110, beyond
    // the near plane at 100, so the object is kept.
    if (cz - r > clip_far_z || cz + r < clip_near_z) {
        return 1;
    }
    if (mode == 0) {
        return 0;
    }
    // The limit is taken at the centre's depth: at z 400 and viewing distance 200 it is 160 * 400
    // / 200 = 320, so radius 50 is rejected once cx exceeds 370.
    auto xl = static_cast<float>(static_cast<double>(half_screen_width) * cz / viewing_distance);
    if (cx - r > xl || cx + r < -xl) {
        return 1;
    }
    auto yl =
        static_cast<float>(static_cast<double>(object_vertical_limit) * cz / viewing_distance);
    if (cy - r > yl || cy + r < -yl) {
        return 1;
    }
    return 0;
}

void mark_clipped_polygons(object_3d* object, int16_t mode) {
    const int16_t polys = polys_in_record(object);
    if (mode == 0) {
        const float near = clip_near_z;
        const float far = clip_far_z;
        for (int16_t k = 0; k < polys; ++k) {
            if (beyond_near_or_far(object->vertices_camera, object->polys[k], near, far)) {
                object->polys[k].clipped = 1;
            }
        }
        return;
    }
    // The slopes of the side planes, the same for all polygons of the call; viewing_distance must
    // not be 0.
    auto kx = static_cast<float>(static_cast<double>(half_screen_width) / viewing_distance);
    auto ky = static_cast<float>(static_cast<double>(polygon_vertical_limit) / viewing_distance);
    for (int16_t k = 0; k < polys; ++k) {
        if (outside_volume(object, object->polys[k], kx, ky)) {
            object->polys[k].clipped = 1;
        }
    }
}
