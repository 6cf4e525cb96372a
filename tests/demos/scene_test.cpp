/*
 * Checks how the demos' shared scene is set up, drawn and coloured. The model and palette are
 * looked up in the current directory, so the fixture moves into a temporary one, where a test
 * writes the files it wants found and leaves out those it wants missing. Drawing tests go on to
 * call set_up_scene, then the flight or orbit drawing, and judge the result by counting colours in
 * the double buffer.
 */
#include "demos/scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "engine/camera.h"
#include "engine/placement.h"
#include "engine/render_list.h"
#include "engine/trig.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/graphics/temp_dir.h"

namespace {

// A small model in the PLG format: a lit four-sided pyramid.
constexpr const char* pyramid =
    "pyramid 5 5 # name, vertices, polygons\n"
    "-40 0 -40\n40 0 -40\n40 0 40\n-40 0 40\n0 60 0\n"
    "0x10ef 4 0 1 2 3\n0x10ef 3 0 4 1\n0x10ef 3 1 4 2\n0x10ef 3 2 4 3\n0x10ef 3 3 4 0\n";

class scene_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        ASSERT_EQ(chdir(dir.file("").c_str()), 0);
        // These globals outlive a test. Putting the camera at the origin also means that a later z
        // of -300 can only come from set_up_scene.
        demo_object = object_3d{};
        demo_palette = palette{};
        view_point = point_3d{0.0f, 0.0f, 0.0f, 1.0f};
    }
    // Runs before dir is destroyed, so the process is no longer inside the directory by then.
    void TearDown() override { ASSERT_EQ(chdir(old_dir), 0); }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // loader opens it.
        std::ofstream(dir.file(name)) << text;
    }

    temp_dir dir;
    char old_dir[4096] = {};
};

// The pyramid with, 250 in front of it, a small two-sided unlit square in
// colour 5 that lies wholly nearer than the near plane (camera z 50).
const std::string pyramid_and_near_square = std::string(
    "pyramid 9 6\n"
    "-40 0 -40\n40 0 -40\n40 0 40\n-40 0 40\n0 60 0\n"
    "-10 -10 -250\n10 -10 -250\n10 10 -250\n-10 10 -250\n"
    "0x10ef 4 0 1 2 3\n0x10ef 3 0 4 1\n0x10ef 3 1 4 2\n0x10ef 3 2 4 3\n0x10ef 3 3 4 0\n"
    "0x0105 4 5 6 7 8\n");

class scene_frame_test : public scene_test {
  protected:
    void SetUp() override {
        // The base goes first: it powers the machine on, and the buffer is allocated in that
        // machine's memory.
        scene_test::SetUp();
        ASSERT_EQ(create_double_buffer(200), 1);
        view_angle_x = view_angle_y = view_angle_z = 0;
    }

    // How many pixels of each colour the double buffer holds.
    static std::map<int, int> colours() {
        // A colour that was not drawn has no entry, so tests can ask for its absence with count.
        std::map<int, int> count;
        for (uint32_t i = 0; i < 64000; ++i) {
            ++count[peek_byte(far_add(double_buffer, i))];
        }
        return count;
    }
};

TEST_F(scene_frame_test, the_lit_model_is_drawn_in_the_shades_of_its_base) {
    write("raven.plg", pyramid);
    set_up_scene();
    draw_flight_scene();
    std::map<int, int> drawn = colours();
    // Colour 0 is the background; what remains was drawn by the model.
    drawn.erase(0);
    ASSERT_FALSE(drawn.empty());
    for (auto [colour, pixels] : drawn) {
        // The low byte of the pyramid's 0x10ef is 0xef = 239, the base colour. The shades lie 6 to
        // 15 below it, from 224 to 233.
        EXPECT_GE(colour, 239 - 15);
        EXPECT_LE(colour, 239 - 6);
    }
    // An offset is row * 320 + column, here row 90, column 160.
    EXPECT_NE(peek_byte(far_add(double_buffer, 90 * 320 + 160)), 0);  // its middle
    EXPECT_EQ(peek_byte(far_add(double_buffer, 10 * 320 + 10)), 0);   // a corner
}

TEST_F(scene_frame_test, only_orbit_drops_a_polygon_nearer_than_the_near_plane) {
    write("raven.plg", pyramid_and_near_square);
    set_up_scene();
    draw_flight_scene();
    std::map<int, int> flight = colours();
    // Both drawings use the same buffer; without this, flight's square would still be there and be
    // counted as orbit's.
    clear_double_buffer(0);
    draw_orbit_scene();
    std::map<int, int> orbit = colours();
    // 20 x 20 at camera z 50: 80 x 64 pixels, give or take the edges.
    EXPECT_GT(flight[5], 70 * 55);
    // The square sits at z -250 and the camera at -300, hence the distance of 50 at which orbit
    // drops it.
    EXPECT_EQ(orbit.count(5), 0u);
    orbit.erase(0);
    EXPECT_FALSE(orbit.empty());  // the pyramid is still drawn
}

TEST_F(scene_frame_test, a_model_wholly_outside_the_view_is_neither_transformed_nor_drawn) {
    write("raven.plg", pyramid);
    set_up_scene();
    // Must follow set_up_scene, which places the object at the origin. The camera looks along z
    // from 300 away, so 3000 to the side is far out of view.
    position_object(&demo_object, 3000, 0, 0);
    // A marker: transforming the object would overwrite it, with x = 3000 - 40 = 2960.
    demo_object.vertices_world[0] = point_3d{7.0f, 7.0f, 7.0f, 7.0f};
    render_list.num_facets = 3;  // a list left over from an earlier frame
    draw_orbit_scene();
    EXPECT_EQ(render_list.num_facets, 0);
    EXPECT_EQ(demo_object.vertices_world[0].x, 7.0f);
    EXPECT_EQ(colours()[0], 64000);
}

TEST_F(scene_test, the_model_is_loaded_at_scale_1_at_the_origin_and_the_camera_set_back_300) {
    write("raven.plg", pyramid);
    testing::internal::CaptureStdout();
    set_up_scene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(demo_object.num_vertices, 5);
    EXPECT_EQ(demo_object.num_polys, 5);
    // Vertex 4 is the apex, written as 0 60 0 in the file, so an unchanged 60 shows the scale of
    // 1.
    EXPECT_EQ(demo_object.vertices_local[4].y, 60.0f);
    EXPECT_EQ(demo_object.world_pos.x, 0.0f);
    EXPECT_EQ(demo_object.world_pos.y, 0.0f);
    EXPECT_EQ(demo_object.world_pos.z, 0.0f);
    EXPECT_EQ(view_point.x, 0.0f);
    EXPECT_EQ(view_point.y, 0.0f);
    EXPECT_EQ(view_point.z, -300.0f);
    EXPECT_EQ(view_point.w, 1.0f);
    EXPECT_EQ(sin_table[90], 1.0f);  // the trig tables are built
}

TEST_F(scene_test, a_missing_model_leaves_the_object_empty_and_the_rest_set_up) {
    testing::internal::CaptureStdout();
    set_up_scene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCouldn't open file raven.plg");
    object_3d empty{};
    // Compares every byte, so a field touched by the failed load shows up even if no other check
    // names it.
    EXPECT_EQ(std::memcmp(&demo_object, &empty, sizeof empty), 0);
    EXPECT_EQ(view_point.z, -300.0f);
    EXPECT_EQ(cos_table[0], 1.0f);
}

TEST_F(scene_test, the_palette_file_programs_all_256_registers) {
    // Each channel follows its own pattern, so swapped channels or shifted lines would show: entry
    // 70 is 6 57 17. All values stay within 0 to 63, the range of a VGA colour register.
    std::string text;
    for (int i = 0; i < 256; ++i) {
        text += std::to_string(i % 64) + " " + std::to_string(63 - i % 64) + " " +
                std::to_string(i / 4) + "\n";
    }
    write("standard.pal", text);
    load_scene_palette();
    for (int16_t i = 0; i < 256; ++i) {
        rgb_color c{};
        get_color(i, &c);
        SCOPED_TRACE(i);
        EXPECT_EQ(c.red, i % 64);
        EXPECT_EQ(c.green, 63 - i % 64);
        EXPECT_EQ(c.blue, i / 4);
        // The loaded colours are also kept in demo_palette, not only sent to the registers.
        EXPECT_EQ(demo_palette.colors[i].blue, i / 4);
    }
}

TEST_F(scene_test, a_missing_palette_sets_every_register_black) {
    // Every register starts white, so black afterwards must be the work of load_scene_palette.
    rgb_color white{63, 63, 63};
    for (int16_t i = 0; i < 256; ++i) {
        set_color(i, &white);
    }
    load_scene_palette();
    for (int16_t i = 0; i < 256; ++i) {
        // Starts non-zero, so a get_color that wrote nothing would fail the check.
        rgb_color c{1, 1, 1};
        get_color(i, &c);
        SCOPED_TRACE(i);
        EXPECT_EQ(c.red + c.green + c.blue, 0);
    }
}

}  // namespace
