// Two objects and a flying camera: the cube and the pyramid swing toward
// each other and apart while the camera flies through the gap between
// them, again and again. The bounding-sphere test says when they touch:
// the spheres meet, or one centre is inside the other's sphere. Esc ends.
#include <cstdio>

#include "engine/camera.h"
#include "engine/culling.h"
#include "engine/placement.h"
#include "engine/plg_loader.h"
#include "engine/render_list.h"
#include "engine/rotation.h"
#include "engine/shading.h"
#include "engine/trig.h"
#include "graphics/double_buffer.h"
#include "graphics/palette_file.h"
#include "graphics/text.h"
#include "graphics/video_mode.h"
#include "host/program.h"
#include "input/keyboard.h"

namespace {

void add_object(object_3d* object) {
    if (object_outside_view(object, 1) == 0) {
        local_to_world(object);
        cull_and_light_polygons(object);
        world_to_camera(object);
        add_to_render_list(object, 1);
    }
}

int two_objects() {
    static object_3d cube, pyramid;
    static palette pal;
    const char* contact[] = {"apart", "the spheres meet", "a centre is inside"};
    build_trig_tables();
    if (load_plg_object(&cube, "cube.plg", 1.5f) == 0 ||
        load_plg_object(&pyramid, "pyramid.plg", 1.5f) == 0) {
        return 1;
    }
    if (load_palette_file("standard.pal", &pal) == 0) {
        std::printf("\nCouldn't open file standard.pal");
        return 1;
    }
    set_video_mode(video_mode_320x200x256);
    write_palette(0, 255, &pal);
    if (create_double_buffer(200) == 0) {
        set_video_mode(video_mode_text_80x25);
        return 1;
    }
    view_point.y = 40.0f;
    view_angle_x = 8;  // looking a little down
    install_key_handler();
    for (int32_t frame = 0; key_table[scan_esc] == 0; ++frame) {
        // Each object's centre 60 to 260 from the middle, one swing in 360
        // frames; the camera from z -900 to 500 in 280 frames.
        auto apart = static_cast<int16_t>(160 + 100 * cos_table[frame % 360]);
        position_object(&cube, static_cast<int16_t>(-apart), 0, 0);
        position_object(&pyramid, apart, 0, 0);
        rotate_object(&cube, 1, 2, 0);
        rotate_object(&pyramid, 0, 3, 0);
        view_point.z = static_cast<float>(-900 + frame % 280 * 5);
        build_world_to_camera();
        add_to_render_list(nullptr, 0);
        add_object(&cube);
        add_object(&pyramid);
        depth_sort_facets();
        clear_double_buffer(0);
        draw_facets();
        int16_t touch = bounding_sphere_test(&cube, &pyramid);
        draw_string_db(4, 4, static_cast<int16_t>(touch ? 48 : 96), contact[touch], 1);
        show_double_buffer(0);
    }
    remove_key_handler();
    delete_double_buffer();
    set_video_mode(video_mode_text_80x25);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(
        argc, argv, {"two_objects", two_objects, "", {"cube.plg", "pyramid.plg", "standard.pal"}});
}
