#include "engine/render_list.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/camera.h"
#include "engine/float_convert.h"
#include "engine/projection.h"
#include "engine/rasterizer.h"

facet_list render_list;

namespace {

constexpr double third = 0.3333;
constexpr double quarter = 0.25;

// The facets in use, whatever num_facets was set to.
int16_t facets_in_list() {
    int16_t n = render_list.num_facets;
    return n < 0 ? int16_t{0} : (n > max_facets ? max_facets : n);
}

// x, y and z of a camera-space point; a facet's w stays as it is.
void copy_xyz(const point_3d& from, point_3d& to) {
    std::memcpy(&to, &from, 3 * sizeof(float));
}

// color, shade, shading and two_sided lie one after another in both
// records, so they are copied as one block.
void copy_colours(const polygon_3d& poly, facet& f) {
    constexpr size_t size = 4 * sizeof(int16_t);
    static_assert(offsetof(polygon_3d, two_sided) + sizeof(int16_t) ==
                  offsetof(polygon_3d, color) + size);
    static_assert(offsetof(facet, two_sided) + sizeof(int16_t) == offsetof(facet, color) + size);
    std::memcpy(reinterpret_cast<char*>(&f) + offsetof(facet, color),
                reinterpret_cast<const char*>(&poly) + offsetof(polygon_3d, color), size);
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
    const int16_t polys = polys_in_record(object);
    const point_3d* camera = object->vertices_camera;
    const int16_t first = render_list.num_facets;
    if (first < 0 || first >= max_facets) {
        return;
    }
    facet* f = &render_list.facets[first];
    facet** order = &render_list.facet_order[first];
    facet* const end = render_list.facets + max_facets;
    for (int16_t k = 0; k < polys; ++k) {
        const polygon_3d& poly = object->polys[k];
        if (poly.visible == 0 || poly.clipped != 0) {
            continue;
        }
        if (f >= end) {
            break;
        }
        f->num_points = poly.num_points;
        copy_colours(poly, *f);
        f->visible = poly.visible;
        f->clipped = 0;
        f->active = poly.active;
        // A polygon of one or two points is drawn as the degenerate triangle
        // its padded vertex list gives (a line or a dot), so it takes three.
        copy_xyz(camera[poly.vertex_list[0]], f->vertex_list[0]);
        copy_xyz(camera[poly.vertex_list[1]], f->vertex_list[1]);
        copy_xyz(camera[poly.vertex_list[2]], f->vertex_list[2]);
        if (poly.num_points >= max_poly_points) {
            copy_xyz(camera[poly.vertex_list[3]], f->vertex_list[3]);
        }
        *order++ = f++;
    }
    render_list.num_facets = static_cast<int16_t>(f - render_list.facets);
}

void compute_facet_depths() {
    const int16_t count = facets_in_list();
    for (int16_t i = 0; i < count; ++i) {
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

namespace {

facet* sort_scratch[max_facets];

bool deeper(facet* a, facet* b) {
    return compare_facet_depth(&a, &b) < 0;
}

}  // namespace

// A merge sort, stable: facets of equal depth keep the list's order. A C
// library's qsort may put them either way round (glibc's keeps them, musl's
// need not), and the edge two such facets share would then take the other
// one's colour.
void depth_sort_facets() {
    compute_facet_depths();
    const std::ptrdiff_t count = facets_in_list();
    facet** from = render_list.facet_order;
    facet** to = sort_scratch;
    for (std::ptrdiff_t width = 1; width < count; width *= 2) {
        for (std::ptrdiff_t low = 0; low < count; low += 2 * width) {
            std::ptrdiff_t middle = std::min(low + width, count);
            std::ptrdiff_t high = std::min(low + 2 * width, count);
            std::merge(from + low, from + middle, from + middle, from + high, to + low, deeper);
        }
        std::swap(from, to);
    }
    if (from != render_list.facet_order) {
        std::copy(from, from + count, render_list.facet_order);
    }
}

int compare_facet_depth(const void* a, const void* b) {
    const facet* fa = *static_cast<const facet* const*>(a);
    const facet* fb = *static_cast<const facet* const*>(b);
    // Farther first: -1 when a is the deeper, 1 when b is. Worked out without
    // branches, which the order of the depths would make hard to foresee.
    return static_cast<int>(fa->depth_key < fb->depth_key) -
           static_cast<int>(fa->depth_key > fb->depth_key);
}

void draw_facets() {
    const float horizontal = viewing_distance;
    const auto vertical =
        static_cast<float>(static_cast<double>(viewing_distance) * vertical_scale);
    // Every facet projected first and then all filled, so that the
    // projection keeps its constants in registers, which a call would take.
    // The rasterizer reads neither the list nor the settings.
    const int16_t count = facets_in_list();
    screen_quad points[max_facets];
    uint8_t triangles[max_facets];
    for (int16_t i = 0; i < count; ++i) {
        const facet* f = render_list.facet_order[i];
        const unsigned in_front = project_four(f->vertex_list, horizontal, vertical, &points[i]);
        const bool first = (in_front & 0b0111) == 0b0111;
        const bool second = f->num_points == 4 && (in_front & 0b1101) == 0b1101;
        triangles[i] = static_cast<uint8_t>(first | second << 1);
    }
    for (int16_t i = 0; i < count; ++i) {
        const screen_quad& s = points[i];
        const int16_t shade = render_list.facet_order[i]->shade;
        if ((triangles[i] & 1) != 0) {
            fill_triangle(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2], shade);
        }
        if ((triangles[i] & 2) != 0) {
            fill_triangle(s.x[0], s.y[0], s.x[2], s.y[2], s.x[3], s.y[3], shade);
        }
    }
}
