#include "engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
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

                // Up to float precision, what (x, y, z, 1) times the whole
                // matrix gives, as the general product rounds it term by term.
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

// A finite float: mostly of the scene's size, often an edge (zeros of both
// signs, the largest and the subnormal floats) or any finite bit pattern.
float finite(std::mt19937& random) {
    for (;;) {
        float f = float_samples::any(random);
        if (std::isfinite(f)) {
            return f;
        }
    }
}

// Equal as numbers: the general product adds the zero terms that a special
// case leaves out, which can turn a -0 into a +0 and nothing else.
bool same_value(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The world-to-camera matrix as the general product T Cx Cy Cz, each
// rotation left out when its angle is 0, built here from the tables.
void general_view(matrix_4x4 out) {
    matrix_4x4 product;
    mat_identity_4x4(product);
    product[3][0] = -view_point.x;
    product[3][1] = -view_point.y;
    product[3][2] = -view_point.z;
    const int16_t angles[3] = {view_angle_x, view_angle_y, view_angle_z};
    for (int axis = 0; axis < 3; ++axis) {
        if (angles[axis] == 0) {
            continue;
        }
        float c = cos_table[angles[axis]];
        float s = sin_table[angles[axis]];
        // The plane it turns, its axes in cyclic order: y, z about x; z, x
        // about y; x, y about z.
        int a = (axis + 1) % 3;
        int b = (axis + 2) % 3;
        matrix_4x4 turn;
        mat_identity_4x4(turn);
        turn[a][a] = c;
        turn[a][b] = -s;
        turn[b][a] = s;
        turn[b][b] = c;
        matrix_4x4 next;
        mat_mul_4x4(product, turn, next);
        mat_copy_4x4(next, product);
    }
    mat_copy_4x4(product, out);
}

// A world vertex times the whole matrix: all four terms in double, rounded
// once to float, as for two or three angles.
point_3d general_camera(const point_3d& w, const point_3d& old) {
    const matrix_4x4& m = global_view;
    point_3d c = old;
    float* out[3] = {&c.x, &c.y, &c.z};
    for (int j = 0; j < 3; ++j) {
        *out[j] = static_cast<float>(static_cast<double>(w.x) * m[0][j] +
                                     static_cast<double>(w.y) * m[1][j] +
                                     static_cast<double>(w.z) * m[2][j] + m[3][j]);
    }
    return c;
}

// A random viewer of the case code (a random angle where its bit is set,
// else 0, and a finite view point), its matrix built.
void build_random_view(int code, std::mt19937& random) {
    std::uniform_int_distribution<int> angle(1, 360);
    view_angle_x = static_cast<int16_t>((code & 1) ? angle(random) : 0);
    view_angle_y = static_cast<int16_t>((code & 2) ? angle(random) : 0);
    view_angle_z = static_cast<int16_t>((code & 4) ? angle(random) : 0);
    view_point = {finite(random), finite(random), finite(random), 1.0f};
    build_world_to_camera();
}

TEST_F(camera_test, every_case_builds_the_general_product) {
    std::mt19937 random(2025);
    for (int code = 0; code < 8; ++code) {
        for (int trial = 0; trial < 400; ++trial) {
            build_random_view(code, random);
            matrix_4x4 expected;
            general_view(expected);
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    ASSERT_TRUE(same_value(global_view[i][j], expected[i][j]))
                        << "code " << code << " angles " << view_angle_x << " " << view_angle_y
                        << " " << view_angle_z << " element " << i << "," << j << ": "
                        << global_view[i][j] << " " << expected[i][j];
                }
            }
        }
    }
}

TEST_F(camera_test, every_case_transforms_as_the_general_product) {
    std::mt19937 random(2024);
    for (int code = 0; code < 8; ++code) {
        for (int trial = 0; trial < 400; ++trial) {
            build_random_view(code, random);
            object_3d o{};
            o.num_vertices = static_cast<int16_t>(random() % (max_object_vertices + 1));
            for (int i = 0; i < max_object_vertices; ++i) {
                o.vertices_world[i] = {finite(random), finite(random), finite(random),
                                       float_samples::any(random)};
                o.vertices_camera[i] = {float_samples::any(random), float_samples::any(random),
                                        float_samples::any(random), float_samples::any(random)};
            }
            const object_3d before = o;
            world_to_camera(&o);
            for (int i = 0; i < max_object_vertices; ++i) {
                SCOPED_TRACE(testing::Message()
                             << "code " << code << " trial " << trial << " vertex " << i);
                const point_3d& c = o.vertices_camera[i];
                if (i >= o.num_vertices) {
                    const point_3d& kept = before.vertices_camera[i];
                    ASSERT_TRUE(float_samples::same(c.x, kept.x));
                    ASSERT_TRUE(float_samples::same(c.y, kept.y));
                    ASSERT_TRUE(float_samples::same(c.z, kept.z));
                    ASSERT_TRUE(float_samples::same(c.w, kept.w));
                    continue;
                }
                const point_3d expected =
                    general_camera(before.vertices_world[i], before.vertices_camera[i]);
                ASSERT_TRUE(same_value(c.x, expected.x)) << c.x << " " << expected.x;
                ASSERT_TRUE(same_value(c.y, expected.y)) << c.y << " " << expected.y;
                ASSERT_TRUE(same_value(c.z, expected.z)) << c.z << " " << expected.z;
                ASSERT_TRUE(float_samples::same(c.w, expected.w));  // never written
            }
        }
    }
}

// A case skips the terms whose matrix entries are 0 or 1: a coordinate that
// is not a number or infinite reaches only the camera coordinates whose
// terms take it.
TEST_F(camera_test, the_one_angle_cases_skip_the_terms_of_their_axis) {
    const float inf = std::numeric_limits<float>::infinity();
    struct example {
        int16_t angle_x, angle_y, angle_z;
        point_3d world;
        bool finite_x, finite_y, finite_z;  // which camera coordinates stay finite
    };
    const example examples[] = {
        {0, 0, 0, {inf, 2, 3, 1}, false, true, true},
        {0, 0, 0, {1, 2, -inf, 1}, true, true, false},
        {30, 0, 0, {inf, 2, 3, 1}, false, true, true},
        {30, 0, 0, {1, inf, 3, 1}, true, false, false},
        {0, 30, 0, {1, inf, 3, 1}, true, false, true},
        {0, 30, 0, {1, 2, inf, 1}, false, true, false},
        {0, 0, 30, {1, 2, inf, 1}, true, true, false},
        {0, 0, 30, {inf, 2, 3, 1}, false, false, true},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(testing::Message()
                     << e.angle_x << " " << e.angle_y << " " << e.angle_z << " at " << e.world.x
                     << " " << e.world.y << " " << e.world.z);
        view_angle_x = e.angle_x;
        view_angle_y = e.angle_y;
        view_angle_z = e.angle_z;
        view_point = {5, -7, 11, 1};
        build_world_to_camera();
        object_3d o = with_world_vertices({e.world});
        world_to_camera(&o);
        const point_3d& c = o.vertices_camera[0];
        EXPECT_EQ(std::isfinite(c.x), e.finite_x) << c.x;
        EXPECT_EQ(std::isfinite(c.y), e.finite_y) << c.y;
        EXPECT_EQ(std::isfinite(c.z), e.finite_z) << c.z;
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

}  // namespace
