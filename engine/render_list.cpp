#include "engine/render_list.h"

#include <cstdlib>

#include "engine/camera.h"
#include "engine/float_convert.h"
#include "engine/rasterizer.h"

facet_list render_list;

namespace {

constexpr float screen_centre_x = 160.0f;
constexpr float screen_centre_y = 100.0f;
constexpr double third = 0.3333;
constexpr double quarter = 0.25;

// The facets in use, whatever num_facets was set to.
int16_t facets_in_list() {
    int16_t n = render_list.num_facets;
    return n < 0 ? int16_t{0} : (n > max_facets ? max_facets : n);
}

struct screen_point {
    int16_t x;
    int16_t y;
};

// False when the point lies at or behind the viewer, or is not a number.
bool project(const point_3d& p, float vertical_distance, screen_point* out) {
    if (!(p.z > 0.0f)) {
        return false;
    }
    auto sx =
        static_cast<float>(screen_centre_x + static_cast<double>(p.x) * viewing_distance / p.z);
    auto sy =
        static_cast<float>(screen_centre_y - static_cast<double>(p.y) * vertical_distance / p.z);
    if (!(sx == sx) || !(sy == sy)) {
        return false;
    }
    out->x = trunc_to_int16(sx);
    out->y = trunc_to_int16(sy);
    return true;
}

void fill(const screen_point* s, const bool* in_front, int a, int b, int c, int16_t color) {
    if (in_front[a] && in_front[b] && in_front[c]) {
        fill_triangle(s[a].x, s[a].y, s[b].x, s[b].y, s[c].x, s[c].y, color);
    }
}

}  // namespace

void add_to_render_list(const object_3d* object, int16_t mode) {
    if (mode == 0) {
        render_list.num_facets = 0;
        return;
    }
    if (object == nullptr) {
        return;
    }
    for (int16_t k = 0; k < polys_in_record(object); ++k) {
        const polygon_3d& poly = object->polys[k];
        if (poly.visible == 0 || poly.clipped != 0) {
            continue;
        }
        int16_t n = render_list.num_facets;
        if (n < 0 || n >= max_facets) {
            return;
        }
        facet& f = render_list.facets[n];
        f.num_points = poly.num_points;
        f.color = poly.color;
        f.shade = poly.shade;
        f.shading = poly.shading;
        f.two_sided = poly.two_sided;
        f.visible = poly.visible;
        f.clipped = poly.clipped;
        f.active = poly.active;
        // A polygon of one or two points is drawn as the degenerate triangle
        // its padded vertex list gives (a line or a dot), so it takes three.
        int16_t points = poly.num_points < 3 ? int16_t{3} : poly.num_points;
        if (points > max_poly_points) {
            points = max_poly_points;
        }
        for (int16_t j = 0; j < points; ++j) {
            const point_3d& c = object->vertices_camera[poly.vertex_list[j]];
            f.vertex_list[j].x = c.x;
            f.vertex_list[j].y = c.y;
            f.vertex_list[j].z = c.z;
        }
        render_list.facet_order[n] = &f;
        render_list.num_facets = static_cast<int16_t>(n + 1);
    }
}

void compute_facet_depths() {
    for (int16_t i = 0; i < facets_in_list(); ++i) {
        facet& f = render_list.facets[i];
        const point_3d* v = f.vertex_list;
        double sum = static_cast<double>(v[0].z) + v[1].z + v[2].z;
        double multiplier = third;
        if (f.num_points == 4) {
            sum += v[3].z;
            multiplier = quarter;
        }
        f.depth_key = trunc_to_int16(sum * multiplier);
    }
}

void depth_sort_facets() {
    compute_facet_depths();
    std::qsort(render_list.facet_order, static_cast<size_t>(facets_in_list()),
               sizeof render_list.facet_order[0], compare_facet_depth);
}

int compare_facet_depth(const void* a, const void* b) {
    const facet* fa = *static_cast<const facet* const*>(a);
    const facet* fb = *static_cast<const facet* const*>(b);
    if (fa->depth_key > fb->depth_key) {
        return -1;
    }
    if (fa->depth_key < fb->depth_key) {
        return 1;
    }
    return 0;
}

void draw_facets() {
    auto vertical_distance =
        static_cast<float>(static_cast<double>(viewing_distance) * vertical_scale);
    for (int16_t i = 0; i < facets_in_list(); ++i) {
        const facet* f = render_list.facet_order[i];
        const int points = f->num_points == 4 ? 4 : 3;
        screen_point s[max_poly_points];
        bool in_front[max_poly_points];
        for (int k = 0; k < points; ++k) {
            in_front[k] = project(f->vertex_list[k], vertical_distance, &s[k]);
        }
        fill(s, in_front, 0, 1, 2, f->shade);
        if (points == 4) {
            fill(s, in_front, 0, 2, 3, f->shade);
        }
    }
}
