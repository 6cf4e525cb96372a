#include "engine/shading.h"

#include "engine/camera.h"
#include "engine/float_convert.h"

namespace {

constexpr float full_light = 15.0f;

int16_t lit_shade(const polygon_3d& poly, const vector_3d& normal) {
    float d = *dot_product_3d(&normal, &light_source);
    if (d > 0.0f) {
        auto intensity = static_cast<float>(static_cast<double>(d) * poly.normal_length +
                                            static_cast<double>(ambient_light));
        if (intensity > full_light) {
            intensity = full_light;
        }
        return static_cast<int16_t>(poly.color - trunc_to_int16(intensity));
    }
    return static_cast<int16_t>(poly.color - trunc_to_int16(ambient_light));
}

int16_t shade_of(const polygon_3d& poly, const vector_3d& normal) {
    return poly.shading == 1 ? lit_shade(poly, normal) : poly.color;
}

}  // namespace

vector_3d polygon_normal(const point_3d* vertices, const polygon_3d& poly) {
    vector_3d u;
    vector_3d v;
    vector_3d n;
    make_vector_3d(&vertices[poly.vertex_list[0]], &vertices[poly.vertex_list[1]], &u);
    make_vector_3d(&vertices[poly.vertex_list[0]], &vertices[poly.vertex_list[2]], &v);
    cross_product_3d(&v, &u, &n);
    return n;
}

void cull_and_light_polygons(object_3d* object) {
    for (int16_t k = 0; k < polys_in_record(object); ++k) {
        polygon_3d& poly = object->polys[k];
        if (poly.two_sided != 0) {
            poly.visible = 1;
            if (poly.shading == 1) {
                poly.shade = lit_shade(poly, polygon_normal(object->vertices_world, poly));
            } else {
                poly.shade = poly.color;
            }
            continue;
        }
        vector_3d n = polygon_normal(object->vertices_world, poly);
        vector_3d to_viewer;
        make_vector_3d(&object->vertices_world[poly.vertex_list[0]], &view_point, &to_viewer);
        if (*dot_product_3d(&n, &to_viewer) > 0.0f) {
            poly.visible = 1;
            poly.shade = shade_of(poly, n);
        } else {
            poly.visible = 0;
        }
    }
}
