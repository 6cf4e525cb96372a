/*
 * Checks rotate_object against double-precision glm rotations and against turns worked out by
 * hand. A test fills the local vertices of an object, turns them in place by whole degrees about
 * x, then y, then z, and reads them back. The fixture builds the trig tables before each test,
 * since the rotation depends on them. Their angles use 3.14159 for pi and are rounded to float, so
 * quarter and full turns come out slightly off, and the tests expect that error rather than exact
 * zeros.
 */
#include "engine/rotation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/trig.h"

namespace {

class rotation_test : public ::testing::Test {
  protected:
    void SetUp() override { build_trig_tables(); }

    // The object starts zeroed, so num_vertices doubles as the write index and ends as the count.
    // The list must not hold more than max_object_vertices points.
    static object_3d with_vertices(std::initializer_list<point_3d> vertices) {
        object_3d o{};
        for (const point_3d& v : vertices) {
            o.vertices_local[o.num_vertices++] = v;
        }
        return o;
    }
};

// The angle the tables were built for, in radians, as a double.
double table_radians(int degrees) {
    // Rounding to float before widening matters: for 90 degrees the cosine is about 1.27e-6 with
    // it, but 1.33e-6 from the unrounded 1.570795.
    return static_cast<double>(static_cast<float>(degrees * 3.14159 / 180.0f));
}

// Turned about x, then y, then z, by an independent library.
glm::dvec3 oracle_rotation(int ax, int ay, int az, glm::dvec3 p) {
    glm::dmat4 m(1.0);
    // glm::rotate multiplies on the right, so the last call acts on the point first. The calls run
    // z, y, x to give Rz * Ry * Rx * p, a turn about x first.
    m = glm::rotate(m, table_radians(az), glm::dvec3(0, 0, 1));
    m = glm::rotate(m, table_radians(ay), glm::dvec3(0, 1, 0));
    m = glm::rotate(m, table_radians(ax), glm::dvec3(1, 0, 0));
    return glm::dvec3(m * glm::dvec4(p, 1.0));
}

TEST_F(rotation_test, agrees_with_an_independent_library_for_every_case_code) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> angle(1, 360);
    std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
    // The bits of code say which angles are nonzero: 4 for x, 2 for y, 1 for z. Code 5 turns about
    // x and z with ay = 0. Angles are drawn from 1 up, so a set bit never yields zero by chance,
    // and 360 is included.
    for (int code = 0; code < 8; ++code) {
        for (int trial = 0; trial < 300; ++trial) {
            int ax = (code & 4) ? angle(random) : 0;
            int ay = (code & 2) ? angle(random) : 0;
            int az = (code & 1) ? angle(random) : 0;
            object_3d o{};
            o.num_vertices = max_object_vertices;
            for (point_3d& v : o.vertices_local) {
                v = {coordinate(random), coordinate(random), coordinate(random), 1.0f};
            }
            // The rotation overwrites its input, so the oracle needs this copy of the original
            // points.
            object_3d before = o;
            rotate_object(&o, static_cast<int16_t>(ax), static_cast<int16_t>(ay),
                          static_cast<int16_t>(az));
            for (int i = 0; i < max_object_vertices; ++i) {
                const point_3d& b = before.vertices_local[i];
                glm::dvec3 expected = oracle_rotation(ax, ay, az, glm::dvec3(b.x, b.y, b.z));
                const point_3d& got = o.vertices_local[i];
                // A few float roundings of coordinates up to 870 long.
                const double tolerance = 2e-3;
                ASSERT_NEAR(got.x, expected.x, tolerance)
                    << "code " << code << " angles " << ax << " " << ay << " " << az;
                ASSERT_NEAR(got.y, expected.y, tolerance) << "code " << code;
                ASSERT_NEAR(got.z, expected.z, tolerance) << "code " << code;
                ASSERT_EQ(got.w, 1.0f);
            }
        }
    }
}

TEST_F(rotation_test, zero_angles_leave_every_bit) {
    object_3d o = with_vertices({{0.1f, -7.3f, 1e-30f, 2.0f}, {3, 4, 5, 1}});
    object_3d before = o;
    rotate_object(&o, 0, 0, 0);
    // Comparing the whole object also covers w, here 2 in the first vertex, the count and the
    // unused vertices.
    EXPECT_EQ(std::memcmp(&o, &before, sizeof o), 0);
}

TEST_F(rotation_test, telling_quarter_turns) {
    struct example {
        int16_t ax, ay, az;
        point_3d from;
        point_3d to;
    };
    // Read inside the test because the table is filled only once SetUp has run.
    const float c90 = cos_table[90];  // about 1.27e-6
    const example examples[] = {
        {0, 0, 90, {1, 0, 0, 1}, {c90, 1, 0, 1}},
        {0, 0, 90, {0, 1, 0, 1}, {-1, c90, 0, 1}},
        {90, 0, 0, {0, 1, 0, 1}, {0, c90, 1, 1}},
        {0, 90, 0, {1, 0, 0, 1}, {c90, 0, -1, 1}},
    };
    // Each point has a single coordinate of 1, so exact comparison works and the signs are pinned
    // down: a z turn takes x to y and y to -x, an x turn takes y to z, and a y turn takes x to -z.
    for (const example& e : examples) {
        SCOPED_TRACE(testing::Message() << e.ax << " " << e.ay << " " << e.az);
        object_3d o = with_vertices({e.from});
        rotate_object(&o, e.ax, e.ay, e.az);
        EXPECT_EQ(o.vertices_local[0].x, e.to.x);
        EXPECT_EQ(o.vertices_local[0].y, e.to.y);
        EXPECT_EQ(o.vertices_local[0].z, e.to.z);
    }
    EXPECT_NEAR(c90, 1.27e-6, 0.01e-6);
}

TEST_F(rotation_test, a_one_axis_turn_stores_the_third_coordinate_unchanged) {
    const float odd = 0.1234567f;
    const int16_t turns[3][3] = {{250, 0, 0}, {0, 123, 0}, {0, 0, 37}};
    for (int axis = 0; axis < 3; ++axis) {
        object_3d o = with_vertices({{odd, odd, odd, 1}});
        rotate_object(&o, turns[axis][0], turns[axis][1], turns[axis][2]);
        const float kept[3] = {o.vertices_local[0].x, o.vertices_local[0].y, o.vertices_local[0].z};
        EXPECT_EQ(kept[axis], odd) << axis;
        // Guards against a call that does nothing: the next coordinate must have moved. For axis 2
        // the index wraps to 0, which is x.
        EXPECT_NE(kept[(axis + 1) % 3], odd) << axis;
    }
}

TEST_F(rotation_test, two_angles_match_two_calls) {
    object_3d together = with_vertices({{1, 2, 3, 1}, {-4, 0.5f, 9, 1}});
    object_3d apart = together;
    // Both angles in one call must equal x first, then y. The results are only near each other
    // because the two routes round differently.
    rotate_object(&together, 90, 90, 0);
    rotate_object(&apart, 90, 0, 0);
    rotate_object(&apart, 0, 90, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(together.vertices_local[i].x, apart.vertices_local[i].x, 1e-5);
        EXPECT_NEAR(together.vertices_local[i].y, apart.vertices_local[i].y, 1e-5);
        EXPECT_NEAR(together.vertices_local[i].z, apart.vertices_local[i].z, 1e-5);
    }
}

TEST_F(rotation_test, an_angle_of_360_is_almost_but_not_quite_the_identity) {
    object_3d o = with_vertices({{0, 1000, 0, 1}});
    rotate_object(&o, 0, 0, 360);
    // The cosine for 360 rounds to 1, so y is exact, but the sine is about -5.07e-6, so x becomes
    // 0 - 1000 * -5.07e-6 = 0.00507. An angle of 360 is therefore not replaced by 0.
    EXPECT_EQ(o.vertices_local[0].y, 1000.0f);
    EXPECT_NE(o.vertices_local[0].x, 0.0f);
    EXPECT_NEAR(o.vertices_local[0].x, 1000 * 5.0704e-6, 1e-7);
}

TEST_F(rotation_test, vertices_past_the_count_are_never_changed) {
    object_3d o = with_vertices({{1, 2, 3, 1}, {4, 5, 6, 1}});
    // Written directly, without raising num_vertices from 2, so this is the first vertex the
    // rotation must skip.
    o.vertices_local[2] = {7, 8, 9, 1};
    for (int16_t code = 1; code < 8; ++code) {
        rotate_object(&o, (code & 4) ? 33 : 0, (code & 2) ? 44 : 0, (code & 1) ? 55 : 0);
    }
    EXPECT_EQ(o.vertices_local[2].x, 7.0f);
    EXPECT_EQ(o.vertices_local[2].y, 8.0f);
    EXPECT_EQ(o.vertices_local[2].z, 9.0f);
    // Shows that the last counted vertex did turn, so the loop does not stop one short.
    EXPECT_NE(o.vertices_local[1].x, 4.0f);
}

TEST_F(rotation_test, out_of_range_angles_turn_modulo_360) {
    object_3d wrapped = with_vertices({{1, 2, 3, 1}});
    object_3d plain = wrapped;
    // -30 becomes 330, 400 becomes 40 and 32767 becomes 7, as 91 * 360 = 32760. Equality is exact
    // because both calls must end up using the same table entries.
    rotate_object(&wrapped, -30, 400, 32767);
    rotate_object(&plain, 330, 40, 32767 % 360);
    EXPECT_EQ(wrapped.vertices_local[0].x, plain.vertices_local[0].x);
    EXPECT_EQ(wrapped.vertices_local[0].y, plain.vertices_local[0].y);
    EXPECT_EQ(wrapped.vertices_local[0].z, plain.vertices_local[0].z);
}

}  // namespace
