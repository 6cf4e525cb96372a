#pragma once
// The render list: once a frame the polygons that survived the back-face
// test and the clipper are copied, with their camera-space vertices, into
// facets; sorted farthest first; and drawn in that order, each projected to
// the screen and filled by the rasterizer, so that nearer facets overwrite
// farther ones. Per frame the demos call add_to_render_list(nullptr, 0),
// add_to_render_list(object, 1) for the object, depth_sort_facets and
// draw_facets.

#include <cstdint>

#include "engine/object.h"

// The most facets one frame draws.
constexpr int16_t max_facets = 128;

// The projection's vertical factor: pixels are taller than wide.
constexpr float vertical_scale = 0.8f;

// One polygon to draw this frame, copied from its object.
struct facet {
    int16_t num_points;  // the polygon's num_points
    int16_t color;       // the polygon's color
    int16_t shade;       // the colour the facet is drawn in
    int16_t shading;     // the polygon's shading
    int16_t two_sided;   // the polygon's two_sided
    int16_t visible;     // the polygon's visible
    int16_t clipped;     // 0
    int16_t active;      // the polygon's active
    // Camera-space x, y, z of the polygon's points in polygon order; w unset.
    point_3d vertex_list[max_poly_points];
    int16_t depth_key;  // set by depth_sort_facets
};

// The facets of one frame and the order they are drawn in.
struct facet_list {
    facet facets[max_facets];  // in the order they were added
    // Entry i points to facets[i] after adding; the drawing order after
    // sorting.
    facet* facet_order[max_facets];
    int16_t num_facets;  // facets in use
};

// The one render list, for the whole run; nothing is allocated per frame.
extern facet_list render_list;

// Mode 0 empties the list (object may be null). Any other mode appends the
// object's polygons that are visible and not clipped, in polygon order. A
// frame holds at most max_facets facets; polygons past that are dropped.
void add_to_render_list(const object_3d* object, int16_t mode);
// Sets every facet's depth_key from the average z of its points
// (multipliers 0.3333 and 0.25, truncated).
void compute_facet_depths();
// Sorts facet_order by depth_key, larger (farther) first; facets of equal
// depth stay in the list's order, on every C library.
void depth_sort_facets();
// The depth comparison, in qsort's form: a and b point to facet_order entries.
// -1 when a's facet has the larger depth_key, 1 when the smaller, else 0.
int compare_facet_depth(const void* a, const void* b);
// Projects every facet in facet_order order about the screen centre (160,
// 100) and fills it into double_buffer in its shade: one triangle for three
// points, (0, 1, 2) then (0, 2, 3) for four. A triangle with a point at or
// behind the viewer (z <= 0) cannot be projected and is not drawn.
void draw_facets();
