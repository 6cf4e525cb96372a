/*
 * Checks the path from polygon to pixel: add_to_render_list copies drawable polygons into the
 * global render_list, compute_facet_depths or depth_sort_facets gives them depth keys, and
 * draw_facets fills them into double_buffer. The fixture empties the list before a test, and
 * with_polygons builds objects directly in camera space, so no camera transform takes part. Early
 * tests check fixed examples worked out by hand. The later ones fill the list and the objects with
 * seeded random data and compare the results with plain reference code in this file.
 */
#include "engine/render_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/camera.h"
#include "engine/projection.h"
#include "engine/rasterizer.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/support/float_samples.h"

namespace {

using frame = std::vector<uint8_t>;

class render_list_test : public ::testing::Test {
  protected:
    void SetUp() override {
        // The list is a global that outlives a test, so it is emptied here with mode 0; otherwise
        // facets added by the previous test would be counted and drawn in this one. The buffer has
        // 200 rows of 320 bytes, the 64000 that picture and clear work on.
        pc::power_on();
        ASSERT_EQ(create_double_buffer(200), 1);
        add_to_render_list(nullptr, 0);
    }
    // The distance is a global too, and the random drawing test changes it. The pixel positions
    // expected elsewhere are worked out for 200.
    void TearDown() override { viewing_distance = 200.0f; }

    // Copies the buffer out, so that a picture can be kept while the buffer is cleared and drawn
    // again, and two pictures can be compared with ==.
    static frame picture() {
        frame bytes(64000);
        far_read(bytes.data(), double_buffer, static_cast<uint32_t>(bytes.size()));
        return bytes;
    }

    static void clear() { far_fill(double_buffer, 0, 64000); }

    // Adds one polygon per entry, each with its own camera-space points.
    static object_3d with_polygons(const std::vector<std::vector<point_3d>>& polys,
                                   int16_t first_colour = 10) {
        // Value-initialisation leaves clipped at 0 and both counts at 0, so the polygons built
        // below can all be drawn until a test changes a flag.
        object_3d o{};
        for (const auto& points : polys) {
            polygon_3d& p = o.polys[o.num_polys];
            p.num_points = static_cast<int16_t>(points.size());
            p.color = static_cast<int16_t>(first_colour + o.num_polys);
            // Shade differs from colour so that a test can tell which of the two was drawn. With
            // the default first colour, polygon 0 has colour 10 and shade 110, polygon 1 has 11
            // and 111.
            p.shade = static_cast<int16_t>(p.color + 100);
            p.shading = 1;
            // Alternates 0 and 1, so a facet that took the flag from a neighbouring polygon would
            // be noticed.
            p.two_sided = static_cast<int16_t>(o.num_polys % 2);
            p.visible = 1;
            p.active = 1;
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_LT(o.num_vertices, max_object_vertices);
                // Vertices are appended and not shared between polygons, so a test may move one
                // polygon's points without touching another's.
                p.vertex_list[i] = o.num_vertices;
                o.vertices_camera[o.num_vertices++] = points[i];
            }
            // Unused slots repeat the last point: a triangle's fourth index equals its third, and
            // so still names a real vertex.
            for (size_t i = points.size(); i < 4; ++i) {
                p.vertex_list[i] = p.vertex_list[points.size() - 1];
            }
            ++o.num_polys;
        }
        return o;
    }
};

// The bounding box of the pixels of colour c.
struct box {
    // With no pixel found, the box stays inside out (min 1000, max -1), which cannot match a
    // position on the screen. The first pixel found replaces all four values.
    int min_x = 1000, min_y = 1000, max_x = -1, max_y = -1;
};

box pixels_of(const frame& f, uint8_t c) {
    box b;
    for (int i = 0; i < 64000; ++i) {
        if (f[i] == c) {
            // Pixels are stored row by row, so offset 32160 is x = 32160 % 320 = 160 and y = 32160
            // / 320 = 100.
            b.min_x = std::min(b.min_x, i % 320);
            b.max_x = std::max(b.max_x, i % 320);
            b.min_y = std::min(b.min_y, i / 320);
            b.max_y = std::max(b.max_y, i / 320);
        }
    }
    return b;
}

// Corners run top left, top right, bottom right, bottom left, with y pointing up. At viewing
// distance 200 they project to x 126 and 193, y 73 and 126, after truncation.
const std::vector<point_3d> square_at_300 = {
    {-50, 50, 300, 1}, {50, 50, 300, 1}, {50, -50, 300, 1}, {-50, -50, 300, 1}};

// Six triangles and a square go in. Polygon 1 is hidden, 3 is clipped and 4 is both, so 0, 2, 5
// and 6 must fill the first four slots with no gaps.
TEST_F(render_list_test, only_visible_unclipped_polygons_become_facets_in_order) {
    std::vector<std::vector<point_3d>> polys;
    for (int k = 0; k < 6; ++k) {
        // The loop number is worked into x, y and z of different points, so a vertex copied from
        // the wrong polygon shows up.
        polys.push_back(
            {{float(k), 1, 300, 1}, {2, float(k), 301, 1}, {3, 3, 302.5f + float(k), 1}});
    }
    polys.push_back(square_at_300);
    object_3d o = with_polygons(polys);
    o.polys[1].visible = 0;
    o.polys[3].clipped = 1;
    o.polys[4].visible = 0;
    o.polys[4].clipped = 1;
    // Marks left in slot 0 before adding. That slot receives polygon 0, a triangle, so its w and
    // its whole fourth point should come through unchanged.
    render_list.facets[0].vertex_list[0].w = 42;
    render_list.facets[0].vertex_list[3] = {-7, -7, -7, -7};

    add_to_render_list(&o, 1);
    ASSERT_EQ(render_list.num_facets, 4);
    const int16_t from[] = {0, 2, 5, 6};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const facet& f = render_list.facets[i];
        const polygon_3d& p = o.polys[from[i]];
        // The order array starts out as the identity; only sorting rearranges it.
        EXPECT_EQ(render_list.facet_order[i], &render_list.facets[i]);
        EXPECT_EQ(f.num_points, p.num_points);
        EXPECT_EQ(f.color, p.color);
        EXPECT_EQ(f.shade, p.shade);
        EXPECT_EQ(f.shading, p.shading);
        EXPECT_EQ(f.two_sided, p.two_sided);
        EXPECT_EQ(f.visible, 1);
        EXPECT_EQ(f.clipped, 0);
        EXPECT_EQ(f.active, 1);
        for (int j = 0; j < p.num_points; ++j) {
            const point_3d& c = o.vertices_camera[p.vertex_list[j]];
            EXPECT_EQ(f.vertex_list[j].x, c.x);
            EXPECT_EQ(f.vertex_list[j].y, c.y);
            EXPECT_EQ(f.vertex_list[j].z, c.z);
        }
    }
    EXPECT_EQ(render_list.facets[0].vertex_list[0].w, 42.0f);  // w is not set
    EXPECT_EQ(render_list.facets[0].vertex_list[3].z, -7.0f);  // nor a triangle's fourth

    // The same object again adds its four drawable polygons after the first four, giving 8.
    add_to_render_list(&o, 1);  // a second object appends
    EXPECT_EQ(render_list.num_facets, 8);
    EXPECT_EQ(render_list.facet_order[7], &render_list.facets[7]);
    add_to_render_list(&o, 0);  // mode 0 empties, whatever the object
    EXPECT_EQ(render_list.num_facets, 0);
    add_to_render_list(nullptr, 1);  // no object adds nothing
    EXPECT_EQ(render_list.num_facets, 0);
}

// Keys are the mean z cut down to an integer. The quad gives 1000 * 0.25 = 250 exactly, while the
// factor 0.3333 puts a triangle just under its true mean, so even a triangle of constant depth
// loses one.
TEST_F(render_list_test, depth_keys_average_with_0_3333_and_0_25) {
    object_3d o = with_polygons({{{0, 0, 100, 1}, {1, 0, 200, 1}, {0, 1, 300, 1}},
                                 {{0, 0, 100, 1}, {1, 0, 200, 1}, {0, 1, 300, 1}, {1, 1, 400, 1}},
                                 {{0, 0, 3, 1}, {1, 0, 3, 1}, {0, 1, 3, 1}}});
    add_to_render_list(&o, 1);
    compute_facet_depths();
    EXPECT_EQ(render_list.facets[0].depth_key, 199);  // 600 * 0.3333 = 199.98
    EXPECT_EQ(render_list.facets[1].depth_key, 250);
    EXPECT_EQ(render_list.facets[2].depth_key, 2);  // 9 * 0.3333, not 3
}

// Quads are used because four equal depths times 0.25 give the depth back exactly. Triangles at
// 900 would get the key 899.
TEST_F(render_list_test, sorting_puts_the_farthest_first_and_moves_only_pointers) {
    std::vector<std::vector<point_3d>> polys;
    const float depths[] = {500, 300, 900, 300, 100, 700};
    for (float z : depths) {
        polys.push_back({{0, 0, z, 1}, {1, 0, z, 1}, {0, 1, z, 1}, {1, 1, z, 1}});
    }
    object_3d o = with_polygons(polys);
    add_to_render_list(&o, 1);
    depth_sort_facets();
    const int16_t expected[] = {900, 700, 500, 300, 300, 100};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(render_list.facet_order[i]->depth_key, expected[i]) << i;
        // The facets themselves must stay in the order they were added, each with its own key.
        EXPECT_EQ(render_list.facets[i].depth_key, static_cast<int16_t>(depths[i]));
    }
    // The comparison takes pointers to facet pointers, as a sort over facet_order hands them over.
    // Here a has depth 500 and b 900, and the deeper one sorts first.
    facet* a = &render_list.facets[0];
    facet* b = &render_list.facets[2];
    EXPECT_EQ(compare_facet_depth(&b, &a), -1);
    EXPECT_EQ(compare_facet_depth(&a, &b), 1);
    EXPECT_EQ(compare_facet_depth(&a, &a), 0);
}

// The sort has to be stable. Depth 500 belongs to facets 1, 4 and 7, depth 300 to 0, 2, 3 and 6,
// and depth 100 to 5; within each group the indices must keep rising.
TEST_F(render_list_test, facets_of_equal_depth_keep_the_list_order) {
    std::vector<std::vector<point_3d>> polys;
    const float depths[] = {300, 500, 300, 300, 500, 100, 300, 500};
    for (float z : depths) {
        polys.push_back({{0, 0, z, 1}, {1, 0, z, 1}, {0, 1, z, 1}});
    }
    object_3d o = with_polygons(polys);
    add_to_render_list(&o, 1);
    depth_sort_facets();
    const int expected[] = {1, 4, 7, 0, 2, 3, 6, 5};
    for (int i = 0; i < 8; ++i) {
        // Subtracting the array start turns the pointer back into the facet's index.
        EXPECT_EQ(render_list.facet_order[i] - render_list.facets, expected[i]) << i;
    }
}

// The sign of every comparison is the branching one: -1 when a is the
// deeper, 1 when b is, 0 for equal keys, over the whole int16 range.
TEST(compare_facet_depth_test, gives_minus_1_0_or_1_as_the_branching_comparison) {
    auto reference = [](int16_t a, int16_t b) { return a > b ? -1 : a < b ? 1 : 0; };
    // The extremes are included because their difference, 65535, does not fit in an int16.
    std::vector<int16_t> keys = {INT16_MIN, INT16_MIN + 1, -2,       -1, 0, 1,
                                 2,         INT16_MAX - 1, INT16_MAX};
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        keys.push_back(static_cast<int16_t>(random()));
    }
    // Only depth_key changes between comparisons, through the two fixed pointers. The 209 keys are
    // tried in all pairs, both ways round and against themselves.
    facet fa{};
    facet fb{};
    const facet* pa = &fa;
    const facet* pb = &fb;
    for (int16_t a : keys) {
        for (int16_t b : keys) {
            fa.depth_key = a;
            fb.depth_key = b;
            ASSERT_EQ(compare_facet_depth(&pa, &pb), reference(a, b)) << a << " " << b;
        }
    }
}

TEST_F(render_list_test, the_nearer_facet_is_drawn_last) {
    // The same square twice; the nearer one (key 199) is added first and
    // drawn over the farther one (key 250), whose larger projection shows
    // around it.
    std::vector<point_3d> near_square = square_at_300;
    // The far square is scaled by 1.5 but moved less far back, so it projects larger: 75 * 200 /
    // 250 = 60 pixels to each side against about 50, which puts its left edge near 100.
    std::vector<point_3d> far_square = square_at_300;
    for (point_3d& p : near_square) {
        p.z = 199.5f;
    }
    for (point_3d& p : far_square) {
        p.x *= 1.5f;
        p.y *= 1.5f;
        p.z = 250;
    }
    object_3d o = with_polygons({near_square, far_square});
    add_to_render_list(&o, 1);
    depth_sort_facets();
    EXPECT_EQ(render_list.facet_order[0]->depth_key, 250);
    draw_facets();
    frame f = picture();
    const uint8_t near_shade = 110;
    const uint8_t far_shade = 111;
    // Drawn in the order added, the far square would cover the near one completely and this pixel
    // would be 111.
    EXPECT_EQ(f[100 * 320 + 160], near_shade);
    box near_box = pixels_of(f, near_shade);
    box far_box = pixels_of(f, far_shade);
    EXPECT_EQ(near_box.min_x, 109);  // 160 - 50 * 200 / 199.5 = 109.87, truncated
    EXPECT_LT(far_box.min_x, near_box.min_x);
}

// Screen x is 160 + x * 200 / z and y is 100 - y * 160 / z. For (-100, -50, 400) that gives 160 -
// 50 = 110 and 100 + 20 = 120.
TEST_F(render_list_test, projection_about_the_screen_centre) {
    struct example {
        point_3d p;
        int x, y;
    };
    const example examples[] = {
        {{0, 0, 50, 1}, 160, 100},
        {{0, 0, 3000, 1}, 160, 100},
        {{100, 100, 200, 1}, 260, 20},
        {{-100, -50, 400, 1}, 110, 120},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(testing::Message() << e.p.x << " " << e.p.y << " " << e.p.z);
        // Both the pixels and the facets of the previous example must go, since every example is
        // drawn in shade 110 and would otherwise widen the box.
        clear();
        add_to_render_list(nullptr, 0);
        // A small right triangle whose top left corner is the point.
        const float s = e.p.z / 40;
        // The legs are z / 40 long, so at any depth the triangle comes out 200 / 40 = 5 pixels
        // wide and 160 / 40 = 4 high, and its top left corner is the box's minimum.
        object_3d o =
            with_polygons({{e.p, {e.p.x + s, e.p.y, e.p.z, 1}, {e.p.x, e.p.y - s, e.p.z, 1}}});
        add_to_render_list(&o, 1);
        depth_sort_facets();
        draw_facets();
        box b = pixels_of(picture(), 110);
        EXPECT_EQ(b.min_x, e.x);
        EXPECT_EQ(b.min_y, e.y);
    }
}

TEST_F(render_list_test, a_quad_is_filled_as_0_1_2_then_0_2_3_in_its_shade) {
    // Not convex: a split along 1-3 would cover other pixels.
    std::vector<point_3d> dart = {
        {0, 80, 200, 1}, {60, -60, 200, 1}, {0, -10, 200, 1}, {-60, -60, 200, 1}};
    object_3d o = with_polygons({dart});
    add_to_render_list(&o, 1);
    depth_sort_facets();
    draw_facets();
    frame drawn = picture();

    clear();
    // The projected points: (160, 36), (220, 148), (160, 108), (100, 148).
    fill_triangle(160, 36, 220, 148, 160, 108, 110);
    fill_triangle(160, 36, 160, 108, 100, 148, 110);
    EXPECT_EQ(drawn, picture());
    clear();
    // This is the triangle 0 1 3 that the other split would fill. It covers the notch at point 2,
    // so the two pictures must differ; that shows the dart can tell the splits apart.
    fill_triangle(160, 36, 220, 148, 100, 148, 110);
    EXPECT_NE(drawn, picture());
}

// The buffer is filled with 3 rather than 0, so drawing that cleared the background would be
// caught as well.
TEST_F(render_list_test, an_empty_list_draws_nothing) {
    far_fill(double_buffer, 3, 64000);
    object_3d o = with_polygons({square_at_300});
    add_to_render_list(&o, 1);
    add_to_render_list(&o, 0);
    depth_sort_facets();
    draw_facets();
    EXPECT_EQ(picture(), frame(64000, 3));
}

// The quad loses only its second triangle. The other two polygons have one point with z exactly 0
// or with x not a number, and must vanish whole; a single pixel of their shades 111 or 112 would
// spoil the comparison.
TEST_F(render_list_test, triangles_with_a_point_at_or_behind_the_viewer_are_not_drawn) {
    std::vector<point_3d> quad = square_at_300;
    quad[3].z = -10;  // only in the second triangle, 0 2 3
    std::vector<point_3d> touching = {{0, 0, 0, 1}, {50, 0, 300, 1}, {0, 50, 300, 1}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<point_3d> not_a_number = {{nan, 0, 300, 1}, {50, 0, 300, 1}, {0, 50, 300, 1}};
    object_3d o = with_polygons({quad, touching, not_a_number});
    add_to_render_list(&o, 1);
    depth_sort_facets();
    draw_facets();
    frame drawn = picture();
    clear();
    // 160 +- 50 * 200 / 300 and 100 -+ 50 * 160 / 300.
    fill_triangle(126, 73, 193, 73, 193, 126, 110);
    EXPECT_EQ(drawn, picture());
}

TEST_F(render_list_test, far_off_points_are_drawn_clipped_without_overflow) {
    // These points project to around 2e35 pixels, far outside any integer type, so they have to be
    // limited before conversion.
    std::vector<point_3d> huge = {
        {-1e30f, 1e30f, 1e-3f, 1}, {1e30f, 1e30f, 1e-3f, 1}, {0, -1e30f, 1e-3f, 1}};
    // The depths add up to about 6e38, more than a float can hold, and the key must still come out
    // as the largest int16.
    std::vector<point_3d> deep = {{0, 0, 1e30f, 1}, {1, 0, 3e38f, 1}, {0, 1, 3e38f, 1}};
    object_3d o = with_polygons({huge, deep});
    add_to_render_list(&o, 1);
    depth_sort_facets();
    EXPECT_EQ(render_list.facets[1].depth_key, INT16_MAX);
    draw_facets();
    EXPECT_EQ(picture()[100 * 320 + 160], 110);  // the huge triangle covers the screen
}

// The list holds 128 facets. Eight rounds of 16 fill it, and the ninth must change neither the
// count nor the facets already there.
TEST_F(render_list_test, more_facets_than_the_list_holds_are_dropped) {
    for (int round = 0; round < 9; ++round) {  // 144 polygons
        object_3d o = with_polygons({{{0, 0, 300, 1}, {1, 0, 300, 1}, {0, 1, 300, 1}}},
                                    static_cast<int16_t>(round));
        // The copies share the three vertices of polygon 0, so a full set of polygons needs no
        // more vertices than one.
        o.num_polys = max_object_polys;
        for (int16_t k = 1; k < max_object_polys; ++k) {
            o.polys[k] = o.polys[0];
            o.polys[k].color = static_cast<int16_t>(round + k);
        }
        add_to_render_list(&o, 1);
        EXPECT_EQ(render_list.num_facets, std::min(16 * (round + 1), 128));
    }
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(render_list.facet_order[i], &render_list.facets[i]);
        // Colour was set to round + k, so facet 37 must come from round 2, polygon 5, and have
        // colour 7.
        EXPECT_EQ(render_list.facets[i].color, i / 16 + i % 16);
    }
    depth_sort_facets();
    draw_facets();
}

// add_to_render_list written out plainly.
void reference_add(const object_3d* object) {
    // The bound comes from polys_in_record and not from num_polys, because the random test sets
    // counts from -1 up to one more than the record holds.
    for (int16_t k = 0; k < polys_in_record(object); ++k) {
        const polygon_3d& poly = object->polys[k];
        if (poly.visible == 0 || poly.clipped != 0) {
            continue;
        }
        int16_t n = render_list.num_facets;
        // A count outside the array, negative ones included, ends the copy and leaves the list as
        // it was.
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
        // At least three points are copied and at most max_poly_points, whatever the polygon
        // claims, while f.num_points keeps the claimed number. Slots beyond that, and every w,
        // keep their old contents.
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

// Maps 0 to -32768 and 65535 to 32767, so the whole int16 range can occur.
int16_t any_int16(std::mt19937& random) {
    return static_cast<int16_t>(static_cast<int>(random() % 65536) - 32768);
}

// Runs add_to_render_list and reference_add from identical starting bytes and compare the whole
// list. Starting from random bytes also exposes writes to places that should have been left alone.
TEST_F(render_list_test, adding_agrees_with_the_plain_copy_whatever_the_list_held) {
    std::mt19937 random(6502);
    auto before = std::make_unique<facet_list>();
    auto added = std::make_unique<facet_list>();
    for (int trial = 0; trial < 3000; ++trial) {
        // Whatever the list held before, bytes and all.
        auto* bytes = reinterpret_cast<unsigned char*>(&render_list);
        for (size_t i = 0; i < sizeof render_list; ++i) {
            bytes[i] = static_cast<unsigned char>(random());
        }
        // 127 leaves room for one facet; 128, 129 and -1 leave none. Zero is repeated so that many
        // trials have room for everything.
        const int16_t starts[] = {0, 0, 0, 5, 120, 127, 128, 129, -1, any_int16(random)};
        render_list.num_facets = starts[random() % std::size(starts)];
        object_3d o{};
        for (point_3d& v : o.vertices_camera) {
            v = {float_samples::any(random), float_samples::any(random), float_samples::any(random),
                 float_samples::any(random)};
        }
        o.num_polys = static_cast<int16_t>(static_cast<int>(random() % (max_object_polys + 3)) - 1);
        for (polygon_3d& p : o.polys) {
            // Gives -1 to 6, to reach both ends of the limit on copied points.
            p.num_points = static_cast<int16_t>(static_cast<int>(random() % 8) - 1);
            for (int16_t& index : p.vertex_list) {
                index = static_cast<int16_t>(random() % max_object_vertices);
            }
            p.color = any_int16(random);
            p.shade = any_int16(random);
            p.shading = any_int16(random);
            p.two_sided = any_int16(random);
            // Visible and clipped count as flags by being zero or not, so odd and negative values
            // are tried too. About a third of the polygons are hidden and a third clipped.
            p.visible = static_cast<int16_t>(random() % 3 == 0 ? 0 : any_int16(random));
            p.active = any_int16(random);
            p.clipped = static_cast<int16_t>(random() % 3 == 0 ? any_int16(random) : 0);
        }
        std::memcpy(before.get(), &render_list, sizeof render_list);
        add_to_render_list(&o, 1);
        std::memcpy(added.get(), &render_list, sizeof render_list);
        // Both runs must work in render_list itself, since facet_order holds addresses inside it;
        // results built in two different lists would never match.
        std::memcpy(&render_list, before.get(), sizeof render_list);
        reference_add(&o);
        // Comparing bytes also works for NaN, which is not equal to itself, and covers the parts
        // nobody should have written.
        ASSERT_EQ(std::memcmp(added.get(), &render_list, sizeof render_list), 0) << trial;
    }
}

// Repeats the drawing with project_point called separately for each corner of each facet, and
// expects the same picture to the pixel.
TEST_F(render_list_test, drawing_agrees_with_projecting_each_point_alone) {
    std::mt19937 random(8088);
    std::uniform_real_distribution<float> across(-400.0f, 400.0f);
    std::uniform_real_distribution<float> depth(1.0f, 2000.0f);
    for (int trial = 0; trial < 400; ++trial) {
        // One trial in four uses a sampled distance, the others the usual 200.
        viewing_distance = trial % 4 == 0 ? float_samples::any(random) : 200.0f;
        add_to_render_list(nullptr, 0);
        object_3d o{};
        for (point_3d& v : o.vertices_camera) {
            v = random() % 6 == 0 ? point_3d{float_samples::any(random), float_samples::any(random),
                                             float_samples::any(random), float_samples::any(random)}
                                  : point_3d{across(random), across(random), depth(random), 1.0f};
        }
        o.num_polys = max_object_polys;
        for (polygon_3d& p : o.polys) {
            // Gives 0 to 5. Only exactly 4 adds the second triangle; any other number draws the
            // first one alone.
            p.num_points = static_cast<int16_t>(random() % 6);
            for (int16_t& index : p.vertex_list) {
                index = static_cast<int16_t>(random() % max_object_vertices);
            }
            // Shades run from 1 to 255. Zero would look the same as the cleared buffer and hide a
            // wrongly drawn triangle.
            p.shade = static_cast<int16_t>(1 + random() % 255);
            p.visible = 1;
        }
        add_to_render_list(&o, 1);
        depth_sort_facets();
        clear();
        draw_facets();
        const frame drawn = picture();

        clear();
        // The product is formed in double and rounded to float once. A difference in the last bit
        // could move a truncated coordinate by a pixel.
        const float vertical =
            static_cast<float>(static_cast<double>(viewing_distance) * vertical_scale);
        // Follows the sorted order, because where facets overlap the last one drawn decides the
        // pixel.
        for (int16_t i = 0; i < render_list.num_facets; ++i) {
            const facet* f = render_list.facet_order[i];
            int16_t x[4] = {};
            int16_t y[4] = {};
            bool in_front[4] = {};
            for (int k = 0; k < 4; ++k) {
                in_front[k] =
                    project_point(f->vertex_list[k], viewing_distance, vertical, &x[k], &y[k]);
            }
            if (in_front[0] && in_front[1] && in_front[2]) {
                fill_triangle(x[0], y[0], x[1], y[1], x[2], y[2], f->shade);
            }
            // The fourth point matters only for quads; for other facets the slot may hold
            // leftovers from an earlier trial. Each triangle is judged by its own three corners,
            // so one can be drawn without the other.
            if (f->num_points == 4 && in_front[0] && in_front[2] && in_front[3]) {
                fill_triangle(x[0], y[0], x[2], y[2], x[3], y[3], f->shade);
            }
        }
        ASSERT_EQ(drawn, picture()) << trial;
    }
}

}  // namespace
