/*
 * Checks two stages of culling: object_outside_view tests an object's bounding sphere, and
 * mark_clipped_polygons sets the clipped mark on polygons that lie wholly beyond a plane. In both,
 * mode 0 looks only at the near and far planes and a non-zero mode adds the sides. The sphere is
 * placed through global_view, so that matrix must be current, while the polygon tests fill in
 * camera-space vertices directly. Expected results come from tables worked by hand and, for near
 * and far, from a plain reference run on random objects.
 */
#include "engine/culling.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/camera.h"
#include "engine/trig.h"
#include "tests/support/float_samples.h"

namespace {

// The viewer at the origin, unturned: camera space is world space.
class culling_test : public ::testing::Test {
  protected:
    void SetUp() override {
        build_trig_tables();
        view_point = {0, 0, 0, 1};
        view_angle_x = view_angle_y = view_angle_z = 0;
        build_world_to_camera();
    }
    // The random test below overwrites the clip planes, which SetUp does not restore, so they are
    // put back here. The angles are left to the next SetUp.
    void TearDown() override {
        view_point = {0, 0, 0, 1};
        clip_near_z = 100.0f;
        clip_far_z = 3200.0f;
    }
};

// The sphere test gets only a world position and a radius; the object has no vertices or polygons.
object_3d sphere_at(float x, float y, float z, float radius) {
    object_3d o{};
    o.world_pos = {x, y, z, 1};
    o.radius = radius;
    return o;
}

// A sphere is outside only when it lies wholly beyond a plane, and touching counts as inside. At z
// 1000 the view reaches 160 * 1000 / 200 = 800 to each side and 125 * 1000 / 200 = 625 up and
// down, so a radius of 50 at x 850 still touches and at 851 does not.
TEST_F(culling_test, the_sphere_against_the_view_volume) {
    struct example {
        float x, y, z;
        int16_t mode_0;
        int16_t mode_1;
    };
    const example examples[] = {
        {0, 0, 50, 0, 0},       // touches the near plane from in front of it
        {0, 0, 49.9f, 1, 1},    // wholly nearer
        {0, 0, 3250, 0, 0},     // touches the far plane
        {0, 0, 3250.5f, 1, 1},  // wholly beyond
        {851, 0, 1000, 0, 1},   // 851 - 50 > 800
        {850, 0, 1000, 0, 0},  {-851, 0, 1000, 0, 1},
        {-850, 0, 1000, 0, 0}, {0, 676, 1000, 0, 1},  // 676 - 50 > 625
        {0, 675, 1000, 0, 0},  {0, -676, 1000, 0, 1},
        {0, -675, 1000, 0, 0}, {50000, -9000, 1000, 0, 1},  // mode 0 ignores the sides
    };
    for (const example& e : examples) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        object_3d o = sphere_at(e.x, e.y, e.z, 50);
        EXPECT_EQ(object_outside_view(&o, 0), e.mode_0);
        EXPECT_EQ(object_outside_view(&o, 1), e.mode_1);
        EXPECT_EQ(object_outside_view(&o, -3), e.mode_1);  // any non-zero mode
    }
}

TEST_F(culling_test, the_sphere_is_placed_by_the_world_to_camera_matrix) {
    view_point = {0, 0, -300, 1};
    build_world_to_camera();
    object_3d o = sphere_at(0, 0, 0, 50);
    // World z 0 seen from -300 is camera z 300, well between the near and far planes.
    EXPECT_EQ(object_outside_view(&o, 1), 0);
    o = sphere_at(0, 0, -260, 50);  // camera z 40: cz + r = 90
    EXPECT_EQ(object_outside_view(&o, 0), 1);

    view_angle_y = 90;  // now world +x lies straight ahead
    view_point = {0, 0, 0, 1};
    build_world_to_camera();
    o = sphere_at(1000, 0, 0, 50);
    EXPECT_EQ(object_outside_view(&o, 1), 0);
    o = sphere_at(0, 0, 1000, 50);  // now to the side, at camera z 0
    // The near plane alone rules this one out: a camera z of about 0 plus the radius 50 stays
    // below 100.
    EXPECT_EQ(object_outside_view(&o, 1), 1);
    view_angle_y = 0;
}

// An object whose polygon k uses the camera-space points given.
object_3d with_polygons(const std::vector<std::vector<point_3d>>& polys) {
    // Starts with empty counts and clear marks, on which the tests rely.
    object_3d o{};
    for (const auto& points : polys) {
        polygon_3d& p = o.polys[o.num_polys++];
        p.num_points = static_cast<int16_t>(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            // The index is read before the next line raises the count, so polygons get consecutive
            // vertices and share none.
            p.vertex_list[i] = o.num_vertices;
            o.vertices_camera[o.num_vertices++] = points[i];
        }
        // Fills the unused fourth entry of a triangle with its third index, so that all four
        // entries name a real vertex. This needs at least one point in the polygon.
        for (size_t i = points.size(); i < 4; ++i) {
            p.vertex_list[i] = p.vertex_list[points.size() - 1];
        }
    }
    return o;
}

// A polygon is marked only when all its points lie beyond the same plane, so one point on the
// inner side keeps it. Points exactly on a plane separate the modes: mode 0 keeps such a polygon
// and mode 1 marks it.
TEST_F(culling_test, polygons_beyond_one_plane_are_marked) {
    struct example {
        const char* what;
        std::vector<point_3d> points;
        int16_t mode_0;
        int16_t mode_1;
    };
    const float near = 100.0f;
    const float far = 3200.0f;
    const example examples[] = {
        {"all nearer", {{0, 0, 99, 1}, {5, 0, 50, 1}, {0, 5, 1, 1}}, 1, 1},
        {"all exactly at the near plane",
         {{0, 0, near, 1}, {5, 0, near, 1}, {0, 5, near, 1}},
         0,
         1},
        {"all beyond", {{0, 0, 3201, 1}, {5, 0, 4000, 1}, {0, 5, 9999, 1}, {1, 1, 3300, 1}}, 1, 1},
        {"all exactly at the far plane",
         {{0, 0, far, 1}, {5, 0, far, 1}, {0, 5, far, 1}, {1, 1, far, 1}},
         0,
         1},
        {"one point past the near plane", {{0, 0, 101, 1}, {5, 0, 50, 1}, {0, 5, 60, 1}}, 0, 0},
        {"a quad with its fourth point in front",
         {{0, 0, 50, 1}, {5, 0, 50, 1}, {0, 5, 50, 1}, {0, 0, 300, 1}},
         0,
         0},
        {"in the middle of the view", {{0, 0, 300, 1}, {50, 0, 300, 1}, {0, 50, 300, 1}}, 0, 0},
        // The side planes at z 200: x = +-160 and y = +-125.
        {"on the left plane", {{-160, 0, 200, 1}, {-320, 0, 400, 1}, {-170, 9, 200, 1}}, 0, 1},
        {"just inside the left plane",
         {{-159, 0, 200, 1}, {-320, 0, 400, 1}, {-170, 9, 200, 1}},
         0,
         0},
        {"right of the view", {{161, 0, 200, 1}, {400, 0, 400, 1}, {170, 9, 200, 1}}, 0, 1},
        {"on the top plane", {{0, 125, 200, 1}, {10, 250, 400, 1}, {0, 300, 200, 1}}, 0, 1},
        {"below the view", {{0, -126, 200, 1}, {10, -250, 400, 1}, {0, -300, 200, 1}}, 0, 1},
        // Rows 1 to 12 of the screen: drawn by the projection, so kept,
        // although they lie above y = 100 * z / viewing_distance.
        {"near the top edge", {{0, 110, 200, 1}, {10, 110, 200, 1}, {0, 124, 200, 1}}, 0, 0},
        {"near the bottom edge", {{0, -110, 200, 1}, {10, -110, 200, 1}, {0, -124, 200, 1}}, 0, 0},
        {"across the right plane", {{100, 0, 200, 1}, {400, 0, 200, 1}, {170, 9, 200, 1}}, 0, 0},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.what);
        for (int16_t mode : {int16_t{0}, int16_t{1}}) {
            // A fresh object for each mode, because a mark set by the first call would still be
            // there for the second.
            object_3d o = with_polygons({e.points});
            mark_clipped_polygons(&o, mode);
            EXPECT_EQ(o.polys[0].clipped, mode == 0 ? e.mode_0 : e.mode_1) << "mode " << mode;
        }
    }
    // The vertical limit is half the screen's 200 rows less none, but not the 100 that halving
    // gives: at z 200 the plane stands at y 125, so the rows at y 110 are kept where a limit of
    // 100 would mark them.
    EXPECT_EQ(polygon_vertical_limit, 125.0f);
}

TEST_F(culling_test, a_triangle_repeats_its_third_depth_and_marks_are_never_undone) {
    object_3d o = with_polygons({{{0, 0, 50, 1}, {5, 0, 50, 1}, {0, 5, 50, 1}},
                                 {{0, 0, 500, 1}, {5, 0, 500, 1}, {0, 5, 500, 1}}});
    // Polygon 0 uses vertices 0 to 2 at z 50, and vertex 3 belongs to polygon 1 at z 500. If the
    // fourth index were read for a triangle, that depth would keep polygon 0 from being marked.
    o.polys[0].vertex_list[3] = 3;  // a point at z 500, which a triangle ignores
    // This polygon is in full view, so its mark can only survive if the call never clears one.
    o.polys[1].clipped = 1;
    mark_clipped_polygons(&o, 0);
    EXPECT_EQ(o.polys[0].clipped, 1);
    EXPECT_EQ(o.polys[1].clipped, 1);
    o.polys[0].clipped = 0;
    mark_clipped_polygons(&o, 1);
    EXPECT_EQ(o.polys[0].clipped, 1);
    EXPECT_EQ(o.polys[1].clipped, 1);
}

// The near and far test written out plainly.
bool reference_beyond_near_or_far(const object_3d& o, const polygon_3d& poly) {
    float z[4];
    for (int i = 0; i < 3; ++i) {
        z[i] = o.vertices_camera[poly.vertex_list[i]].z;
    }
    // Only a count of exactly 4 reads the fourth index; any other count, even -1 or 5, is treated
    // as a triangle.
    z[3] = poly.num_points == 4 ? o.vertices_camera[poly.vertex_list[3]].z : z[2];
    bool all_near = true;
    bool all_far = true;
    for (float depth : z) {
        // A NaN depth fails both comparisons, so a polygon with such a point counts as neither
        // nearer nor beyond.
        all_near = all_near && depth < clip_near_z;
        all_far = all_far && depth > clip_far_z;
    }
    return all_near || all_far;
}

TEST_F(culling_test, the_near_and_far_marks_agree_with_the_plain_test_for_any_depths) {
    std::mt19937 random(31337);
    const float planes[] = {99.0f, 100.0f, 101.0f, 3199.0f, 3200.0f, 3201.0f, -1.0f};
    for (int trial = 0; trial < 20000; ++trial) {
        // One trial in 16 draws the planes themselves from the samples; the others use the usual
        // planes, where the depths listed above fall on or next to them.
        if (trial % 16 == 0) {
            clip_near_z = float_samples::any(random);
            clip_far_z = float_samples::any(random);
        } else {
            clip_near_z = 100.0f;
            clip_far_z = 3200.0f;
        }
        object_3d o{};
        o.num_vertices = max_object_vertices;
        for (point_3d& v : o.vertices_camera) {
            v = {float_samples::any(random), float_samples::any(random),
                 random() % 2 == 0 ? planes[random() % std::size(planes)]
                                   : float_samples::any(random),
                 float_samples::any(random)};
        }
        // Gives counts from -1 to max_object_polys + 1, so that negative and too large ones are
        // tried as well.
        o.num_polys = static_cast<int16_t>(static_cast<int>(random() % (max_object_polys + 3)) - 1);
        for (polygon_3d& p : o.polys) {
            p.num_points = static_cast<int16_t>(static_cast<int>(random() % 7) - 1);
            for (int16_t& index : p.vertex_list) {
                index = static_cast<int16_t>(random() % max_object_vertices);
            }
            p.clipped = static_cast<int16_t>(random() % 4 == 0);
        }
        object_3d expected = o;
        // The loop takes its bound from the engine's polys_in_record, so this test compares the
        // marks and not that bound by itself.
        for (int16_t k = 0; k < polys_in_record(&expected); ++k) {
            if (reference_beyond_near_or_far(expected, expected.polys[k])) {
                expected.polys[k].clipped = 1;
            }
        }
        mark_clipped_polygons(&o, 0);
        // Runs over the whole array and not just the count, so a mark set on a polygon past the
        // end is caught.
        for (int k = 0; k < max_object_polys; ++k) {
            ASSERT_EQ(o.polys[k].clipped, expected.polys[k].clipped) << trial << " polygon " << k;
        }
    }
}

}  // namespace
