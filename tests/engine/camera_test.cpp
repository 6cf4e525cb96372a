/*
 * Checks the transform from world to camera space. The tests set the global viewer position and
 * angles, build_world_to_camera turns them into global_view, and world_to_camera carries an
 * object's world vertices into its camera vertices. The results are held against a glm matrix
 * within a tolerance, against plain double sums exactly, and against cases worked by hand. The
 * viewer and the matrix are shared global state, so the matrix has to be built again after a
 * change of position or angle and before vertices are transformed.
 */
#include "engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/trig.h"
#include "tests/support/float_samples.h"

namespace {

// Puts the viewer at the origin with no turn before and after a test. It does not rebuild
// global_view, which keeps the last matrix built until a test calls build_world_to_camera itself.
class camera_test : public ::testing::Test {
  protected:
    void SetUp() override {
        build_trig_tables();
        view_point = {0, 0, 0, 1};
        view_angle_x = 0;
        view_angle_y = 0;
        view_angle_z = 0;
    }
    // The viewer is global, so the same reset runs afterwards to keep a test's position and angles
    // from reaching tests of other fixtures in the same process.
    void TearDown() override { SetUp(); }

    static object_3d with_world_vertices(std::initializer_list<point_3d> vertices) {
        // Value-initialised, so the count starts at 0 and doubles as the next free index below.
        // The list must not hold more than max_object_vertices points.
        object_3d o{};
        for (const point_3d& v : vertices) {
            o.vertices_world[o.num_vertices++] = v;
        }
        return o;
    }
};

// The angle goes through float and uses the short pi 3.14159, so 90 degrees comes out slightly
// under a quarter turn and its cosine is about 1.27e-6, not 0. With an exact pi the oracle would
// drift from matrices built on such angles.
double table_radians(int degrees) {
    return static_cast<double>(static_cast<float>(degrees * 3.14159 / 180.0f));
}

// World to camera by an independent library: moved by -view_point, then
// turned against the viewer about x, then y, then z.
glm::dvec3 oracle_camera(glm::dvec3 p) {
    // glm multiplies each new factor on the right, so the calls stand in the reverse of the order
    // in which they act on a point: the translation, written last, is applied first, and the turn
    // about z comes last.
    glm::dmat4 m(1.0);
    m = glm::rotate(m, -table_radians(view_angle_z), glm::dvec3(0, 0, 1));
    m = glm::rotate(m, -table_radians(view_angle_y), glm::dvec3(0, 1, 0));
    m = glm::rotate(m, -table_radians(view_angle_x), glm::dvec3(1, 0, 0));
    m = glm::translate(m, -glm::dvec3(view_point.x, view_point.y, view_point.z));
    return glm::dvec3(m * glm::dvec4(p, 1.0));
}

TEST_F(camera_test, defaults) {
    // Neither the fixture nor a test in this suite assigns the clip planes, the lights or the clip
    // rectangle, so these are the values the engine starts with.
    EXPECT_EQ(clip_near_z, 100.0f);
    EXPECT_EQ(clip_far_z, 3200.0f);
    EXPECT_EQ(viewing_distance, 200.0f);
    EXPECT_EQ(ambient_light, 6.0f);
    EXPECT_EQ(light_source.w, 0.0f);
    EXPECT_EQ(light_source.x, -0.913913f);
    EXPECT_EQ(light_source.y, 0.389759f);
    EXPECT_EQ(light_source.z, -0.113369f);
    // Summed in double so that the check adds almost no rounding of its own. The three components
    // give a length of about 1.0000008, only just inside the bound of 1e-6.
    double length = std::sqrt(static_cast<double>(light_source.x) * light_source.x +
                              static_cast<double>(light_source.y) * light_source.y +
                              static_cast<double>(light_source.z) * light_source.z);
    EXPECT_NEAR(length, 1.0, 1e-6);
    // The clip rectangle starts as the whole screen.
    EXPECT_EQ(poly_clip_min_x, 0);
    EXPECT_EQ(poly_clip_min_y, 0);
    EXPECT_EQ(poly_clip_max_x, 319);
    EXPECT_EQ(poly_clip_max_y, 199);
}

// The code's bits say which angles are non-zero: 1 for x, 2 for y, 4 for z. Code 5, for example,
// turns about x and z and leaves y at 0, so the eight codes cover each combination of axes.
TEST_F(camera_test, agrees_with_an_independent_library_for_every_case_code) {
    std::mt19937 random(7031);
    // Starts at 1 because a drawn 0 would turn the trial into a different case code. 360 is
    // included as an angle that is non-zero yet turns by almost nothing.
    std::uniform_int_distribution<int> angle(1, 360);
    std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
    for (int code = 0; code < 8; ++code) {
        for (int trial = 0; trial < 300; ++trial) {
            view_angle_x = static_cast<int16_t>((code & 1) ? angle(random) : 0);
            view_angle_y = static_cast<int16_t>((code & 2) ? angle(random) : 0);
            view_angle_z = static_cast<int16_t>((code & 4) ? angle(random) : 0);
            view_point = {coordinate(random), coordinate(random), coordinate(random), 1.0f};
            build_world_to_camera();
            for (int j = 0; j < 4; ++j) {
                // The last column must be exactly 0, 0, 0, 1. That makes the full product below
                // return a w of exactly 1 for a point whose w is 1.
                ASSERT_EQ(global_view[j][3], j == 3 ? 1.0f : 0.0f);
            }
            object_3d o{};
            o.num_vertices = max_object_vertices;
            for (point_3d& v : o.vertices_world) {
                v = {coordinate(random), coordinate(random), coordinate(random), 1.0f};
            }
            world_to_camera(&o);
            for (int i = 0; i < max_object_vertices; ++i) {
                const point_3d& w = o.vertices_world[i];
                glm::dvec3 expected = oracle_camera(glm::dvec3(w.x, w.y, w.z));
                const point_3d& c = o.vertices_camera[i];
                // World and viewer coordinates both lie within 400 of 0, so they differ by at most
                // 800 on an axis, and the longest offset is 800 times the root of 3, about 1386.
                const double tolerance = 3e-3;  // a few roundings of lengths up to 1400
                ASSERT_NEAR(c.x, expected.x, tolerance)
                    << "code " << code << " angles " << view_angle_x << " " << view_angle_y << " "
                    << view_angle_z;
                ASSERT_NEAR(c.y, expected.y, tolerance) << "code " << code;
                ASSERT_NEAR(c.z, expected.z, tolerance) << "code " << code;

                // The special cases give what the full matrix gives.
                const float p[4] = {w.x, w.y, w.z, 1.0f};
                float full[4];
                mat_mul_1x4_4x4(p, global_view, full);
                ASSERT_NEAR(c.x, full[0], 1e-3) << "code " << code;
                ASSERT_NEAR(c.y, full[1], 1e-3) << "code " << code;
                ASSERT_NEAR(c.z, full[2], 1e-3) << "code " << code;
                ASSERT_EQ(full[3], 1.0f);
            }
        }
    }
}

// world_to_camera written out plainly: every case in double from the matrix.
point_3d reference_camera(const point_3d& w, const point_3d& old, int code) {
    // Points are row vectors: a camera coordinate sums down a column of the matrix, and row 3
    // holds the translation.
    const matrix_4x4& m = global_view;
    const double x = w.x;
    const double y = w.y;
    const double z = w.z;
    // Starting from the old vertex keeps its w, which no case writes.
    point_3d c = old;
    // The short cases leave terms out instead of multiplying by 0 or 1. For extreme inputs that
    // matters, since 0 times infinity is a NaN that would spoil the sum. Codes 3, 5, 6 and 7 turn
    // about more than one axis and take the full sums.
    switch (code) {
        case 0:
            c.x = static_cast<float>(x + m[3][0]);
            c.y = static_cast<float>(y + m[3][1]);
            c.z = static_cast<float>(z + m[3][2]);
            break;
        case 1:
            c.x = static_cast<float>(x + m[3][0]);
            // The whole sum is formed in double and rounded to float once. Rounding after each
            // product, or adding in another order, can change the last bit, and the test below
            // compares exactly.
            c.y = static_cast<float>(y * m[1][1] + z * m[2][1] + m[3][1]);
            c.z = static_cast<float>(y * m[1][2] + z * m[2][2] + m[3][2]);
            break;
        case 2:
            c.x = static_cast<float>(x * m[0][0] + z * m[2][0] + m[3][0]);
            c.y = static_cast<float>(y + m[3][1]);
            c.z = static_cast<float>(x * m[0][2] + z * m[2][2] + m[3][2]);
            break;
        case 4:
            c.x = static_cast<float>(x * m[0][0] + y * m[1][0] + m[3][0]);
            c.y = static_cast<float>(x * m[0][1] + y * m[1][1] + m[3][1]);
            c.z = static_cast<float>(z + m[3][2]);
            break;
        default:
            c.x = static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]);
            c.y = static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]);
            c.z = static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]);
            break;
    }
    return c;
}

// Holds world_to_camera to the exact results of reference_camera, where the oracle test allows a
// tolerance. Both read the same global_view, so this test checks the vertex sums and not the
// matrix.
TEST_F(camera_test, every_case_gives_the_plain_double_sums_bit_for_bit) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> angle(1, 359);
    for (int code = 0; code < 8; ++code) {
        for (int trial = 0; trial < 400; ++trial) {
            view_angle_x = static_cast<int16_t>((code & 1) ? angle(random) : 0);
            view_angle_y = static_cast<int16_t>((code & 2) ? angle(random) : 0);
            view_angle_z = static_cast<int16_t>((code & 4) ? angle(random) : 0);
            view_point = {float_samples::any(random), float_samples::any(random),
                          float_samples::any(random), 1.0f};
            build_world_to_camera();
            object_3d o{};
            // Draws a count from 0 to max_object_vertices inclusive, so empty and full objects
            // both occur.
            o.num_vertices = static_cast<int16_t>(random() % (max_object_vertices + 1));
            for (int i = 0; i < max_object_vertices; ++i) {
                o.vertices_world[i] = {float_samples::any(random), float_samples::any(random),
                                       float_samples::any(random), float_samples::any(random)};
                // The camera vertices start with samples too, so that a write to w or to a vertex
                // past the count shows up as a change.
                o.vertices_camera[i] = {float_samples::any(random), float_samples::any(random),
                                        float_samples::any(random), float_samples::any(random)};
            }
            // The expected values need the old camera vertices, which the call overwrites.
            const object_3d before = o;
            world_to_camera(&o);
            for (int i = 0; i < max_object_vertices; ++i) {
                SCOPED_TRACE(testing::Message()
                             << "code " << code << " trial " << trial << " vertex " << i);
                const point_3d expected = i < o.num_vertices
                                              ? reference_camera(before.vertices_world[i],
                                                                 before.vertices_camera[i], code)
                                              : before.vertices_camera[i];
                const point_3d& c = o.vertices_camera[i];
                // Compared through float_samples::same because under == a NaN would differ even
                // from itself.
                ASSERT_TRUE(float_samples::same(c.x, expected.x)) << c.x << " " << expected.x;
                ASSERT_TRUE(float_samples::same(c.y, expected.y)) << c.y << " " << expected.y;
                ASSERT_TRUE(float_samples::same(c.z, expected.z)) << c.z << " " << expected.z;
                ASSERT_TRUE(float_samples::same(c.w, expected.w));
            }
        }
    }
}

TEST_F(camera_test, camera_300_behind_the_origin) {
    view_point = {0, 0, -300, 1};
    build_world_to_camera();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float expected = i == j ? 1.0f : 0.0f;
            // Moving by minus the viewer's z gives 0 - (-300) = 300 in the translation row; with
            // no turn the rest is the identity.
            if (i == 3 && j == 2) {
                expected = 300.0f;
            }
            EXPECT_EQ(global_view[i][j], expected) << i << "," << j;
        }
    }
    object_3d o = with_world_vertices({{1, 2, 3, 1}});
    // A w of 8 in the first vertex and -1 throughout the second mark what the call must leave
    // alone: the w it does not compute, and the vertex past the count of 1.
    o.vertices_camera[0].w = 8;
    o.vertices_camera[1] = {-1, -1, -1, -1};
    world_to_camera(&o);
    EXPECT_EQ(o.vertices_camera[0].x, 1.0f);
    EXPECT_EQ(o.vertices_camera[0].y, 2.0f);
    EXPECT_EQ(o.vertices_camera[0].z, 303.0f);
    EXPECT_EQ(o.vertices_camera[0].w, 8.0f);
    EXPECT_EQ(o.vertices_camera[1].x, -1.0f);  // past the count: untouched
}

TEST_F(camera_test, a_quarter_turn_about_y_puts_world_x_straight_ahead) {
    view_angle_y = 90;
    build_world_to_camera();
    object_3d o = with_world_vertices({{1, 0, 0, 1}});
    world_to_camera(&o);
    // World (1, 0, 0) picks out row 0 of the matrix, so camera x is the table's cosine of 90, tiny
    // but not 0, while the sine in z rounds to exactly 1.
    EXPECT_EQ(o.vertices_camera[0].x, cos_table[90]);
    EXPECT_EQ(o.vertices_camera[0].y, 0.0f);
    EXPECT_EQ(o.vertices_camera[0].z, 1.0f);
}

TEST_F(camera_test, one_angle_writes_the_turned_translation_row) {
    view_angle_x = 90;
    view_point = {0, 10, 0, 1};
    build_world_to_camera();
    EXPECT_EQ(global_view[3][0], 0.0f);
    // The translation is turned as well: -10 in y times the cosine of about 1.27e-6 gives -1.27e-5
    // in y, and -10 times the -1 in global_view[1][2] gives the 10 in z.
    EXPECT_NEAR(global_view[3][1], -1.27e-5, 0.01e-5);
    EXPECT_EQ(global_view[3][1], -10.0f * cos_table[90]);
    EXPECT_EQ(global_view[3][2], 10.0f);
    EXPECT_EQ(global_view[3][3], 1.0f);
    EXPECT_EQ(global_view[1][2], -1.0f);
    EXPECT_EQ(global_view[2][1], 1.0f);
    EXPECT_EQ(global_view[0][0], 1.0f);
}

// Builds a turn of 73 degrees about one axis alone, then again beside a second angle of 360, and
// expects nearly the same matrix from both.
TEST_F(camera_test, one_angle_matrices_equal_the_products_they_stand_for) {
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        view_angle_x = static_cast<int16_t>(axis == 0 ? 73 : 0);
        view_angle_y = static_cast<int16_t>(axis == 1 ? 73 : 0);
        view_angle_z = static_cast<int16_t>(axis == 2 ? 73 : 0);
        view_point = {12.5f, -40, 333, 1};
        build_world_to_camera();
        matrix_4x4 direct;
        // Copied out because the second build overwrites global_view.
        mat_copy_4x4(global_view, direct);
        // The same angle and a second one of 360 take the product path; 360
        // turns by almost nothing, so the results nearly agree.
        if (axis == 0)
            view_angle_y = 360;
        if (axis == 1)
            view_angle_z = 360;
        if (axis == 2)
            view_angle_x = 360;
        build_world_to_camera();
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // With the short pi, 360 degrees falls about 5.3e-6 radians short of a full turn.
                // Over a viewer distance of roughly 336 that moves the translation by up to about
                // 0.0018, which 3e-3 allows.
                EXPECT_NEAR(global_view[i][j], direct[i][j], 3e-3) << i << "," << j;
            }
        }
    }
}

}  // namespace
