/*
 * Checks how cull_and_light_polygons decides which polygons are visible and what shade they get.
 * Hand-made triangles with a chosen normal cover the named cases, and a plain reference built from
 * the vector operations covers random objects. The viewer, the light direction and the ambient
 * level are globals that the tests set before a call and the fixture puts back. The function reads
 * world vertices and writes visible and shade into the polygons, and the random test also compares
 * the global scalar_result.
 */
#include "engine/shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/camera.h"
#include "engine/float_convert.h"
#include "tests/support/float_samples.h"

namespace {

// The colour of each triangle that facing builds. Light is subtracted from it, so full intensity
// 15 gives shade 32, and a larger shade number means less light.
constexpr int16_t base = 47;

struct direction {
    double x, y, z;
};

direction cross(direction a, direction b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The vector must not be zero, as its length is the divisor.
direction unit(direction a) {
    double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / l, a.y / l, a.z / l};
}

// An object of one triangle, centred at `at`, whose normal as the engine
// forms it, (p2 - p0) x (p1 - p0), points along `normal`; normal_length as
// the loader would set it.
object_3d facing(direction normal, int16_t shading, int16_t two_sided, direction at = {0, 0, 0}) {
    direction n = unit(normal);
    // The helper axis must not be nearly parallel to n, or the cross product would almost vanish
    // and unit would divide by a tiny length. The default light has x = -0.91, so it takes the y
    // axis.
    direction helper = std::fabs(n.x) < 0.9 ? direction{1, 0, 0} : direction{0, 1, 0};
    direction a = unit(cross(n, helper));
    direction b = cross(a, n);  // a x b = -n
    const double size = 40;
    object_3d o{};
    o.num_vertices = 3;
    // Vertex 0 lies exactly at `at`, and the two edges from it are 40 * a and 40 * b. The normal
    // formed from them is 1600 * n.
    o.vertices_world[0] = {static_cast<float>(at.x), static_cast<float>(at.y),
                           static_cast<float>(at.z), 1};
    o.vertices_world[1] = {static_cast<float>(at.x + size * a.x),
                           static_cast<float>(at.y + size * a.y),
                           static_cast<float>(at.z + size * a.z), 1};
    o.vertices_world[2] = {static_cast<float>(at.x + size * b.x),
                           static_cast<float>(at.y + size * b.y),
                           static_cast<float>(at.z + size * b.z), 1};
    o.num_polys = 1;
    polygon_3d& p = o.polys[0];
    p.num_points = 3;
    p.vertex_list[0] = 0;
    p.vertex_list[1] = 1;
    p.vertex_list[2] = 2;
    p.vertex_list[3] = 2;
    p.color = base;
    p.shading = shading;
    p.two_sided = two_sided;
    // No test expects -1, so a shade that was never written shows up.
    p.shade = -1;
    p.visible = 1;
    // Scales the cosine to 0..15: the raw normal is 1600 long and 1600 * (15 / 1600) = 15 for a
    // triangle square on to a unit light.
    p.normal_length = static_cast<float>(15.0 / (size * size));
    return o;
}

direction light() {
    return {light_source.x, light_source.y, light_source.z};
}

class shading_test : public ::testing::Test {
  protected:
    // The viewer far along the light, so that a polygon facing the light
    // also faces the viewer.
    void SetUp() override { view_point = {-9139.13f, 3897.59f, -1133.69f, 1}; }
    // SetUp sets only the viewer, so the light and the ambient level changed by one test must be
    // restored here for the next.
    void TearDown() override {
        view_point = {0, 0, 0, 1};
        light_source = {-0.913913f, 0.389759f, -0.113369f, 0.0f};
        ambient_light = 6.0f;
    }
};

TEST_F(shading_test, lit_polygons_take_15_steps_of_the_cosine_plus_the_ambient_light) {
    direction l = light();
    direction across = unit(cross(l, {0, 0, 1}));  // perpendicular to the light
    // 60 degrees from the light: cos 60 * l + sin 60 * across.
    direction sixty = {0.5 * l.x + std::sqrt(0.75) * across.x,
                       0.5 * l.y + std::sqrt(0.75) * across.y,
                       0.5 * l.z + std::sqrt(0.75) * across.z};
    struct example {
        const char* what;
        direction normal;
        int16_t two_sided;
        int16_t shade;
    };
    // Shades follow from base 47. At 60 degrees 7.5 + 6 = 13.5 is cut to 13, giving 34. In the
    // perpendicular case rounding may leave a tiny dot product of either sign, but both branches
    // then give 6.
    const example examples[] = {
        {"square on: 15 + 6, clamped to 15", l, 1, base - 15},
        {"at 60 degrees: 7.5 + 6", sixty, 1, base - 13},
        {"perpendicular: the ambient light alone", across, 1, base - 6},
        {"turned away: the ambient light alone", {-l.x, -l.y, -l.z}, 1, base - 6},
        {"one-sided, square on", l, 0, base - 15},
        {"one-sided, at 60 degrees", sixty, 0, base - 13},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.what);
        object_3d o = facing(e.normal, 1, e.two_sided);
        cull_and_light_polygons(&o);
        EXPECT_EQ(o.polys[0].visible, 1);
        EXPECT_EQ(o.polys[0].shade, e.shade);
    }
}

TEST_F(shading_test, the_ambient_light_is_not_clamped_and_the_light_level_is_truncated) {
    // The triangle faces away from the light, so only the ambient level counts: 20.5 is cut to 20,
    // giving 27. The limit of 15 applies only on the side where the light adds to it.
    ambient_light = 20.5f;
    object_3d o = facing({-light().x, -light().y, -light().z}, 1, 1);
    cull_and_light_polygons(&o);
    EXPECT_EQ(o.polys[0].shade, base - 20);
    ambient_light = 6.9f;
    o = facing(light(), 1, 1);
    o.polys[0].normal_length *= 0.5f;  // 7.5 + 6.9 = 14.4
    cull_and_light_polygons(&o);
    // The sum is truncated, not its parts: 14.4 gives 14, while 7 + 6 would give 13.
    EXPECT_EQ(o.polys[0].shade, base - 14);
    ambient_light = 6.0f;
}

TEST_F(shading_test, unlit_kinds_keep_their_colour_whatever_their_facing) {
    // Only a shading value of 1 is lit. The others must copy the colour, both towards and away
    // from the light.
    for (int16_t shading : {int16_t{0}, int16_t{2}, int16_t{15}}) {
        for (direction n : {light(), direction{-light().x, -light().y, -light().z}}) {
            object_3d o = facing(n, shading, 1);
            cull_and_light_polygons(&o);
            EXPECT_EQ(o.polys[0].visible, 1);
            EXPECT_EQ(o.polys[0].shade, base) << shading;
        }
    }
}

TEST_F(shading_test, back_faces_and_edge_on_polygons_are_invisible_unless_two_sided) {
    // A polygon in the plane y = 5, the viewer in that plane too.
    view_point = {0, 5, -300, 1};
    for (int16_t two_sided : {int16_t{0}, int16_t{1}}) {
        // The normal is along y and the line from vertex 0 to the viewer along z, so their dot
        // product is exactly 0. That does not count as facing the viewer.
        object_3d o = facing({0, 1, 0}, 0, two_sided, {0, 5, 0});
        o.polys[0].shade = 77;
        cull_and_light_polygons(&o);
        EXPECT_EQ(o.polys[0].visible, two_sided);
        // A culled polygon keeps the marker 77, because the shade is written only for visible
        // ones.
        EXPECT_EQ(o.polys[0].shade, two_sided ? base : 77);
    }
    // Facing the viewer, then turned away from it.
    view_point = {0, 0, -300, 1};
    object_3d o = facing({0, 0, -1}, 1, 0);
    cull_and_light_polygons(&o);
    EXPECT_EQ(o.polys[0].visible, 1);
    // Here the cosine is 0.113, so 1.7 + 6 = 7.7 is cut to 7 and the shade is 40. That differs
    // from base, so an unwanted write below would be noticed.
    int16_t lit = o.polys[0].shade;
    o = facing({0, 0, 1}, 0, 0);
    o.polys[0].shade = lit;
    o.polys[0].visible = 1;
    cull_and_light_polygons(&o);
    EXPECT_EQ(o.polys[0].visible, 0);
    EXPECT_EQ(o.polys[0].shade, lit);  // kept from the last frame it was seen
}

TEST_F(shading_test, a_polygon_without_a_normal) {
    for (int16_t two_sided : {int16_t{0}, int16_t{1}}) {
        object_3d o = facing(light(), 1, two_sided);
        // Vertex 2 is twice vertex 1 and vertex 0 is the origin, so all three lie on a line and
        // the cross product is zero. One-sided, it is culled and keeps 99. Two-sided, it gets the
        // ambient level alone, 47 - 6 = 41.
        o.vertices_world[2] = {2 * o.vertices_world[1].x, 2 * o.vertices_world[1].y,
                               2 * o.vertices_world[1].z, 1};
        o.vertices_world[0] = {0, 0, 0, 1};
        o.polys[0].normal_length = 0.0f;  // as the loader leaves it
        o.polys[0].shade = 99;
        cull_and_light_polygons(&o);
        EXPECT_EQ(o.polys[0].visible, two_sided);
        EXPECT_EQ(o.polys[0].shade, two_sided ? base - 6 : 99);
    }
}

// The shading step written out plainly with the vector operations.
int16_t reference_lit_shade(const polygon_3d& poly, const vector_3d& normal) {
    float d = *dot_product_3d(&normal, &light_source);
    // A zero, negative or NaN dot product fails this test and takes the ambient branch, which has
    // no upper limit.
    if (d > 0.0f) {
        // The sum is formed in double and narrowed to float before the comparison with 15 and the
        // truncation, so the order of the roundings can decide the shade.
        auto intensity = static_cast<float>(static_cast<double>(d) * poly.normal_length +
                                            static_cast<double>(ambient_light));
        if (intensity > 15.0f) {
            intensity = 15.0f;
        }
        return static_cast<int16_t>(poly.color - trunc_to_int16(intensity));
    }
    return static_cast<int16_t>(poly.color - trunc_to_int16(ambient_light));
}

vector_3d reference_normal(const point_3d* vertices, const polygon_3d& poly) {
    vector_3d u{};
    vector_3d v{};
    vector_3d n{};
    make_vector_3d(&vertices[poly.vertex_list[0]], &vertices[poly.vertex_list[1]], &u);
    make_vector_3d(&vertices[poly.vertex_list[0]], &vertices[poly.vertex_list[2]], &v);
    // The order v, u gives (p2 - p0) x (p1 - p0), the same as in facing. Swapping them would
    // reverse the normal and exchange front and back faces.
    cross_product_3d(&v, &u, &n);
    return n;
}

void reference_cull_and_light(object_3d* object) {
    // The bound comes from polys_in_record rather than num_polys, which the random test also sets
    // to -1 and above max_object_polys.
    for (int16_t k = 0; k < polys_in_record(object); ++k) {
        polygon_3d& poly = object->polys[k];
        // Any nonzero value means two-sided, while visible is always stored as 1. The facing test
        // is skipped, and an unlit polygon needs no normal at all.
        if (poly.two_sided != 0) {
            poly.visible = 1;
            poly.shade =
                poly.shading == 1
                    ? reference_lit_shade(poly, reference_normal(object->vertices_world, poly))
                    : poly.color;
            continue;
        }
        vector_3d n = reference_normal(object->vertices_world, poly);
        vector_3d to_viewer{};
        make_vector_3d(&object->vertices_world[poly.vertex_list[0]], &view_point, &to_viewer);
        // Strictly greater, so edge-on and NaN results are culled. For a visible lit polygon the
        // light's dot product comes after this one, an order that matters to the final
        // scalar_result.
        if (*dot_product_3d(&n, &to_viewer) > 0.0f) {
            poly.visible = 1;
            poly.shade = poly.shading == 1 ? reference_lit_shade(poly, n) : poly.color;
        } else {
            poly.visible = 0;
        }
    }
}

TEST_F(shading_test, agrees_with_the_plain_vector_operations_for_any_polygons) {
    std::mt19937 random(8086);
    auto any_point = [&random] {
        return point_3d{float_samples::any(random), float_samples::any(random),
                        float_samples::any(random), float_samples::any(random)};
    };
    for (int trial = 0; trial < 20000; ++trial) {
        // Every eighth trial uses arbitrary floats for the viewer and the light. The others use
        // ordinary values, so that plenty of polygons take the normal paths.
        if (trial % 8 == 0) {
            view_point = any_point();
            light_source = any_point();
            ambient_light = float_samples::any(random);
        } else {
            view_point = {0, 0, -300, 1};
            light_source = {-0.913913f, 0.389759f, -0.113369f, 0.0f};
            ambient_light = 6.0f;
        }
        object_3d o{};
        for (point_3d& v : o.vertices_world) {
            v = random() % 4 == 0
                    ? any_point()
                    : point_3d{std::uniform_real_distribution<float>(-200, 200)(random),
                               std::uniform_real_distribution<float>(-200, 200)(random),
                               std::uniform_real_distribution<float>(-200, 200)(random), 1.0f};
        }
        // Gives -1 to max_object_polys + 1, which goes one past each end of the valid counts.
        o.num_polys = static_cast<int16_t>(static_cast<int>(random() % (max_object_polys + 3)) - 1);
        for (polygon_3d& p : o.polys) {
            // The reference never reads num_points, so values from 0 to 4 must make no difference.
            p.num_points = static_cast<int16_t>(random() % 5);
            for (int16_t& index : p.vertex_list) {
                index = static_cast<int16_t>(random() % max_object_vertices);
            }
            p.color = static_cast<int16_t>(random() % 256);
            p.shade = static_cast<int16_t>(random() % 256);
            p.shading = static_cast<int16_t>(random() % 3);
            // Zero in 7 of 9 cases, otherwise 1 or 2, so that a flag other than 1 is tried too.
            p.two_sided = static_cast<int16_t>(random() % 3 == 0 ? random() % 3 : 0);
            p.visible = static_cast<int16_t>(random() % 2);
            p.normal_length = random() % 4 == 0
                                  ? float_samples::any(random)
                                  : std::uniform_real_distribution<float>(0, 0.01f)(random);
        }
        object_3d expected = o;
        // Both runs start from the same marker. With no polygons to process the reference computes
        // nothing, so the marker must survive in the engine's run as well.
        scalar_result = -12345.0f;
        reference_cull_and_light(&expected);
        const float expected_result = scalar_result;
        scalar_result = -12345.0f;
        cull_and_light_polygons(&o);
        // Goes over the whole array, not just the counted polygons, so a write past the count is
        // caught.
        for (int k = 0; k < max_object_polys; ++k) {
            ASSERT_EQ(o.polys[k].visible, expected.polys[k].visible) << trial << " polygon " << k;
            ASSERT_EQ(o.polys[k].shade, expected.polys[k].shade) << trial << " polygon " << k;
        }
        // Not compared with ==, under which a NaN would differ even from itself.
        ASSERT_TRUE(float_samples::same(scalar_result, expected_result)) << trial;
    }
}

}  // namespace
