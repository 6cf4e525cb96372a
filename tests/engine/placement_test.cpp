/*
 * Checks how objects are compared, moved, scaled and brought into world space. Each test builds an
 * object_3d by hand, calls the routines on it and compares the fields afterwards. Elements just
 * past num_vertices and num_polys are given recognisable values, so that a loop running too far is
 * noticed. The last test gives counts far beyond the arrays and watches the bytes behind the
 * object.
 */
#include "engine/placement.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every field not set here is zero, because the object is value-initialised.
object_3d object_at(float x, float y, float z, float radius) {
    object_3d o{};
    o.world_pos = {x, y, z, 1};
    o.radius = radius;
    return o;
}

TEST(placement_test, bounding_spheres_compare_with_the_root_of_the_squared_radii) {
    struct example {
        float apart;
        int16_t expected;
    };
    // Radii 3 and 4: 3.5 puts a centre inside the larger sphere; 4.5 is within
    // sqrt(9 + 16) = 5; 6 is not, though it is less than 3 + 4.
    const example examples[] = {{3.5f, 2}, {4.5f, 1}, {6.0f, 0}, {2.9f, 2}, {5.0f, 0}};
    for (const example& e : examples) {
        SCOPED_TRACE(e.apart);
        object_3d a = object_at(10, 20, 30, 3);
        object_3d b = object_at(10, 20, 30 + e.apart, 4);
        EXPECT_EQ(bounding_sphere_test(&a, &b), e.expected);
        EXPECT_EQ(bounding_sphere_test(&b, &a), e.expected);
        if (e.apart != 5.0f) {  // off the boundary, any direction gives the same answer
            // The direction (-0.6, 0.8) has length 1, since 0.36 + 0.64 = 1. Neither factor is
            // exact in float, so on the boundary rounding could tip the result either way.
            object_3d c = object_at(10 - e.apart * 0.6f, 20 + e.apart * 0.8f, 30, 4);
            EXPECT_EQ(bounding_sphere_test(&a, &c), e.expected);
        }
    }
}

TEST(placement_test, position_then_translate) {
    object_3d o{};
    // Neither moving routine may touch w, so it gets a value that neither would plausibly write.
    o.world_pos.w = 0.5f;
    position_object(&o, 1, 2, 3);
    translate_object(&o, -1, 0, 5);
    EXPECT_EQ(o.world_pos.x, 0.0f);
    EXPECT_EQ(o.world_pos.y, 2.0f);
    EXPECT_EQ(o.world_pos.z, 8.0f);
    EXPECT_EQ(o.world_pos.w, 0.5f);
    // These are the two ends of the 16-bit range; both must arrive in the float unchanged.
    position_object(&o, -32768, 32767, 0);
    EXPECT_EQ(o.world_pos.x, -32768.0f);
    EXPECT_EQ(o.world_pos.y, 32767.0f);
}

TEST(placement_test, scale_multiplies_vertices_and_radius_and_divides_normal_lengths) {
    object_3d o{};
    o.num_vertices = 1;
    o.vertices_local[0] = {1, 2, 3, 1};
    o.vertices_local[1] = {5, 5, 5, 1};  // not one of the object's vertices
    o.num_polys = 2;
    o.polys[0].normal_length = 15.0f;
    o.polys[1].normal_length = 1.0f;
    o.polys[2].normal_length = 7.0f;
    o.radius = 3.5f;
    // A normal's length grows with the square of the scale and the stored value is divided by it:
    // 15 / (2 * 2) = 3.75.
    scale_object(&o, 2.0f);
    EXPECT_EQ(o.vertices_local[0].x, 2.0f);
    EXPECT_EQ(o.vertices_local[0].y, 4.0f);
    EXPECT_EQ(o.vertices_local[0].z, 6.0f);
    EXPECT_EQ(o.vertices_local[0].w, 1.0f);
    EXPECT_EQ(o.vertices_local[1].x, 5.0f);
    EXPECT_EQ(o.radius, 7.0f);
    EXPECT_EQ(o.polys[0].normal_length, 3.75f);
    EXPECT_EQ(o.polys[1].normal_length, 0.25f);
    EXPECT_EQ(o.polys[2].normal_length, 7.0f);

    // The radius takes the size of the factor without its sign, 7 * 0.5 = 3.5, while the vertices
    // are mirrored. The normal length returns to 3.75 / 0.25 = 15.
    scale_object(&o, -0.5f);
    EXPECT_EQ(o.vertices_local[0].x, -1.0f);
    EXPECT_EQ(o.radius, 3.5f);
    EXPECT_EQ(o.polys[0].normal_length, 15.0f);

    // A scale of 0 must store 0 as normal length and not the result of a division by zero.
    scale_object(&o, 0.0f);
    EXPECT_EQ(o.vertices_local[0].z, 0.0f);
    EXPECT_EQ(o.radius, 0.0f);
    EXPECT_EQ(o.polys[0].normal_length, 0.0f);
}

TEST(placement_test, local_to_world_translates_and_rearms_the_flags) {
    object_3d o{};
    o.num_vertices = 2;
    o.vertices_local[0] = {1, 2, 3, 1};
    o.vertices_local[1] = {-1, -2, -3, 1};
    o.vertices_world[2] = {9, 9, 9, 9};
    o.vertices_world[0].w = 4;
    o.world_pos = {10, 20, 30, 1};
    o.num_polys = 3;
    // All polygons are set, not just the three in use, so that polys[3] can show that the loop
    // stopped at num_polys.
    for (polygon_3d& p : o.polys) {
        p.visible = 0;
        p.clipped = 1;
    }
    local_to_world(&o);
    EXPECT_EQ(o.vertices_world[0].x, 11.0f);
    EXPECT_EQ(o.vertices_world[0].y, 22.0f);
    EXPECT_EQ(o.vertices_world[0].z, 33.0f);
    EXPECT_EQ(o.vertices_world[0].w, 4.0f);
    EXPECT_EQ(o.vertices_world[1].z, 27.0f);
    EXPECT_EQ(o.vertices_world[2].x, 9.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(o.polys[k].visible, 1);
        EXPECT_EQ(o.polys[k].clipped, 0);
    }
    EXPECT_EQ(o.polys[3].visible, 0);
    EXPECT_EQ(o.polys[3].clipped, 1);
}

TEST(placement_test, counts_beyond_the_record_stop_at_its_end) {
    struct guarded {
        object_3d object;
        unsigned char guard[256];
    } g;
    std::memset(&g, 0x5a, sizeof g);
    g.object.num_vertices = 30000;
    // The negative polygon count must simply mean no polygons; the large one is tried separately
    // below.
    g.object.num_polys = -1;
    g.object.world_pos = {0, 0, 0, 1};
    local_to_world(&g.object);
    scale_object(&g.object, 2.0f);
    g.object.num_polys = 30000;
    local_to_world(&g.object);
    for (unsigned char b : g.guard) {
        ASSERT_EQ(b, 0x5a);
    }
    // The field began as the 0x5a fill, so a 1 shows that the cut-off loop still reached the last
    // polygon.
    EXPECT_EQ(g.object.polys[15].visible, 1);
}

}  // namespace
