#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/culling.h"
#include "engine/placement.h"
#include "engine/plg_loader.h"
#include "engine/render_list.h"
#include "engine/shading.h"
#include "engine/trig.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace {

// The demo model as the programs see it: loaded at scale 1.0, at the
// origin, the camera 300 behind it.
class raven_model_test : public ::testing::Test {
  protected:
    void SetUp() override {
        build_trig_tables();
        const char* source = std::getenv("VGA3D_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        std::string path = std::string(source) + "/data/raven.plg";
        ::testing::internal::CaptureStdout();
        int16_t status = load_plg_object(&raven, path.c_str(), 1.0f);
        std::string output = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, 1) << output;
        ASSERT_EQ(output, "");
        position_object(&raven, 0, 0, 0);
    }

    void TearDown() override {
        view_point = {0, 0, 0, 1};
        view_angle_y = 0;
    }

    // The frame orbit draws with its camera at `angle` on its circle (0
    // behind the bird, 180 in front of it).
    std::vector<uint8_t> draw_from(int16_t angle) {
        view_angle_y = angle;
        view_point = {-300.0f * sin_table[angle], 0, -300.0f * cos_table[angle], 1};
        far_fill(double_buffer, 0, 64000);
        build_world_to_camera();
        add_to_render_list(nullptr, 0);
        EXPECT_EQ(object_outside_view(&raven, 1), 0);
        local_to_world(&raven);
        cull_and_light_polygons(&raven);
        world_to_camera(&raven);
        mark_clipped_polygons(&raven, 0);
        add_to_render_list(&raven, 1);
        depth_sort_facets();
        draw_facets();
        std::vector<uint8_t> frame(64000);
        far_read(frame.data(), double_buffer, 64000);
        return frame;
    }

    // The colours the unlit polygons are drawn in.
    std::vector<uint8_t> unlit_colours() const {
        std::vector<uint8_t> colours;
        for (int k = 0; k < raven.num_polys; ++k) {
            if (raven.polys[k].shading != 1) {
                colours.push_back(static_cast<uint8_t>(raven.polys[k].color));
            }
        }
        return colours;
    }

    object_3d raven{};
};

TEST_F(raven_model_test, has_every_kind_of_polygon_within_the_record) {
    EXPECT_LE(raven.num_vertices, max_object_vertices);
    EXPECT_LE(raven.num_polys, max_object_polys);
    bool lit = false, unlit = false, one_sided = false, two_sided = false;
    bool triangle = false, quad = false;
    for (int k = 0; k < raven.num_polys; ++k) {
        const polygon_3d& p = raven.polys[k];
        SCOPED_TRACE(k);
        (p.shading == 1 ? lit : unlit) = true;
        (p.two_sided ? two_sided : one_sided) = true;
        (p.num_points == 3 ? triangle : quad) = true;
        EXPECT_GT(p.normal_length, 0.0f);
        if (p.shading == 1) {
            // Lit polygons take the last register of a 16-colour ramp, so
            // that colour - 15 .. colour stays inside it.
            EXPECT_EQ(p.color % 16, 15);
        }
    }
    EXPECT_TRUE(lit && unlit && one_sided && two_sided && triangle && quad);
}

TEST_F(raven_model_test, one_sided_faces_look_outward_from_the_body) {
    point_3d centre{0, 0, 0, 1};
    int body_vertices = 0;
    int one_sided = 0;
    for (int k = 0; k < raven.num_polys; ++k) {
        const polygon_3d& p = raven.polys[k];
        if (p.two_sided) {
            continue;
        }
        for (int i = 0; i < p.num_points; ++i) {
            const point_3d& v = raven.vertices_local[p.vertex_list[i]];
            centre.x += v.x;
            centre.y += v.y;
            centre.z += v.z;
            ++body_vertices;
        }
    }
    ASSERT_GT(body_vertices, 0);
    centre.x /= static_cast<float>(body_vertices);
    centre.y /= static_cast<float>(body_vertices);
    centre.z /= static_cast<float>(body_vertices);
    for (int k = 0; k < raven.num_polys; ++k) {
        const polygon_3d& p = raven.polys[k];
        if (p.two_sided) {
            continue;
        }
        ++one_sided;
        const point_3d* a = &raven.vertices_local[p.vertex_list[0]];
        vector_3d u, v, n, out;
        make_vector_3d(a, &raven.vertices_local[p.vertex_list[1]], &u);
        make_vector_3d(a, &raven.vertices_local[p.vertex_list[2]], &v);
        cross_product_3d(&v, &u, &n);  // the normal the shading step forms
        make_vector_3d(&centre, a, &out);
        EXPECT_GT(*dot_product_3d(&n, &out), 0.0f) << "polygon " << k;
    }
    EXPECT_GE(one_sided, 4);
}

TEST_F(raven_model_test, fills_the_screen_from_the_demo_camera_and_stays_ahead_from_every_side) {
    EXPECT_LT(raven.radius, 300.0f - clip_near_z);
    // The default camera, then points around orbit's circle of radius 300.
    for (int16_t angle = 0; angle <= 360; angle = static_cast<int16_t>(angle + 10)) {
        SCOPED_TRACE(angle);
        view_angle_y = angle;
        view_point = {-300.0f * sin_table[angle], 0, -300.0f * cos_table[angle], 1};
        build_world_to_camera();
        local_to_world(&raven);
        world_to_camera(&raven);
        float min_x = 1e9f, max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
        for (int i = 0; i < raven.num_vertices; ++i) {
            const point_3d& c = raven.vertices_camera[i];
            ASSERT_GT(c.z, clip_near_z * 0.9f) << "vertex " << i;
            float sx = 160.0f + c.x * viewing_distance / c.z;
            float sy = 100.0f - c.y * viewing_distance * 0.8f / c.z;
            min_x = std::min(min_x, sx);
            max_x = std::max(max_x, sx);
            min_y = std::min(min_y, sy);
            max_y = std::max(max_y, sy);
        }
        if (angle == 0) {
            // From behind: inside the screen, and across most of its width.
            EXPECT_GE(min_x, 0.0f);
            EXPECT_LE(max_x, 319.0f);
            EXPECT_GE(min_y, 0.0f);
            EXPECT_LE(max_y, 199.0f);
            EXPECT_GT(max_x - min_x, 250.0f);
            EXPECT_GT(max_y - min_y, 60.0f);
        }
        // From every side its middle is on the screen.
        EXPECT_GT(max_x, 0.0f);
        EXPECT_LT(min_x, 319.0f);
        EXPECT_GT(max_y, 0.0f);
        EXPECT_LT(min_y, 199.0f);
    }
}

TEST_F(raven_model_test, draws_in_its_own_colours_from_every_side) {
    pc::power_on();
    ASSERT_EQ(create_double_buffer(200), 1);
    std::vector<uint8_t> unlit = unlit_colours();
    for (int16_t angle = 0; angle < 360; angle = static_cast<int16_t>(angle + 15)) {
        SCOPED_TRACE(angle);
        std::vector<uint8_t> frame = draw_from(angle);
        EXPECT_GE(render_list.num_facets, 5);
        int covered = 0;
        for (uint8_t c : frame) {
            if (c != 0) {
                ++covered;
                // The raven ramp, or the colour of an unlit polygon.
                ASSERT_TRUE((c >= 224 && c <= 239) ||
                            std::find(unlit.begin(), unlit.end(), c) != unlit.end())
                    << int(c);
            }
        }
        EXPECT_GT(covered, 2000);  // a bird, not a speck
    }
}

// The beak is gold (the block 80..95). A flat beak would show as a line one
// pixel wide when its plane passes through the camera, as it does from in
// front and from behind; it has width, so from in front and from either side
// some row of it is several pixels wide.
TEST_F(raven_model_test, the_beak_has_width_seen_from_in_front_and_from_the_sides) {
    pc::power_on();
    ASSERT_EQ(create_double_buffer(200), 1);
    for (int16_t angle : {int16_t{90}, int16_t{180}, int16_t{270}}) {
        SCOPED_TRACE(angle);
        std::vector<uint8_t> frame = draw_from(angle);
        int widest = 0;
        for (int y = 0; y < 200; ++y) {
            int left = 320, right = -1;
            for (int x = 0; x < 320; ++x) {
                uint8_t c = frame[static_cast<size_t>(y * 320 + x)];
                if (c >= 80 && c <= 95) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            widest = std::max(widest, right - left + 1);
        }
        EXPECT_GE(widest, 5);
    }
}

}  // namespace
