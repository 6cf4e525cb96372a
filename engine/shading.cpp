/*
 * Marks each polygon of an object visible or hidden and gives the visible ones a colour index. One
 * pass copies the light, ambient level and viewpoint, then takes a polygon's normal from its world
 * vertices, tests it against the direction to the viewer and reuses it for the shade. The world
 * vertices and normal_length must be ready beforehand, since neither is computed here.
 */
#include "engine/shading.h"

#include "engine/camera.h"
#include "engine/float_convert.h"

namespace {

constexpr float full_light = 15.0f;

// What the shading step reads of the settings, taken once a call, with
// the light in the double precision its products are formed in.
struct lighting {
    double x;
    double y;
    double z;
    double ambient;
    int16_t ambient_level;  // the light of a polygon the light does not fall on
    point_3d viewer;
};

lighting current_lighting() {
    return {light_source.x,
            light_source.y,
            light_source.z,
            ambient_light,
            trunc_to_int16(ambient_light),
            view_point};
}

// to - from: x, y and z as make_vector_3d forms them, w whatever.
inline vector_3d difference(const point_3d& from, const point_3d& to) {
    // make_vector_3d leaves w unwritten, so it is set here first.
    vector_3d out;
    out.w = 0.0f;
    make_vector_3d(&from, &to, &out);
    return out;
}

inline vector_3d normal_of(const point_3d* vertices, const polygon_3d& poly) {
    const point_3d& p0 = vertices[poly.vertex_list[0]];
    const vector_3d u = difference(p0, vertices[poly.vertex_list[1]]);
    const vector_3d v = difference(p0, vertices[poly.vertex_list[2]]);
    vector_3d n = {0.0f, 0.0f, 0.0f, 0.0f};
    cross_product_3d(&v, &u, &n);
    return n;
}

// dot_product_3d(&normal, &light_source) with the light's components
// already in double.
inline float light_on(const vector_3d& normal, const lighting& l) {
    double sum = static_cast<double>(normal.x) * l.x + static_cast<double>(normal.y) * l.y +
                 static_cast<double>(normal.z) * l.z;
    scalar_result = static_cast<float>(sum);
    return scalar_result;
}

inline int16_t lit_shade(const polygon_3d& poly, const vector_3d& normal, const lighting& l) {
    float d = light_on(normal, l);
    if (d > 0.0f) {
        // The normal is not unit length, so normal_length scales the product before ambient is
        // added. With colour 31, an intensity of 9.7 gives 31 - 9 = 22; 18.2 is held to 15 and
        // gives 16.
        auto intensity =
            static_cast<float>(static_cast<double>(d) * poly.normal_length + l.ambient);
        if (intensity > full_light) {
            intensity = full_light;
        }
        return static_cast<int16_t>(poly.color - trunc_to_int16(intensity));
    }
    return static_cast<int16_t>(poly.color - l.ambient_level);
}

inline int16_t shade_of(const polygon_3d& poly, const vector_3d& normal, const lighting& l) {
    return poly.shading == 1 ? lit_shade(poly, normal, l) : poly.color;
}

}  // namespace

vector_3d polygon_normal(const point_3d* vertices, const polygon_3d& poly) {
    return normal_of(vertices, poly);
}

void cull_and_light_polygons(object_3d* object) {
    const lighting l = current_lighting();
    const point_3d* world = object->vertices_world;
    const int16_t polys = polys_in_record(object);
    for (int16_t k = 0; k < polys; ++k) {
        polygon_3d& poly = object->polys[k];
        if (poly.two_sided != 0) {
            poly.visible = 1;
            // The normal is not turned towards the viewer, so a polygon seen from behind keeps its
            // front's light. Without shading 1 the normal goes unused and is not computed.
            poly.shade =
                shade_of(poly, poly.shading == 1 ? normal_of(world, poly) : vector_3d{}, l);
            continue;
        }
        vector_3d n = normal_of(world, poly);
        const vector_3d to_viewer = difference(world[poly.vertex_list[0]], l.viewer);
        // Read at once, because shade_of can overwrite scalar_result. A zero normal, as from
        // repeated points, fails the test and hides the polygon.
        if (*dot_product_3d(&n, &to_viewer) > 0.0f) {
            poly.visible = 1;
            poly.shade = shade_of(poly, n, l);
        } else {
            poly.visible = 0;
        }
    }
}
