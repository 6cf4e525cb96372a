// A spinning PLG object: the cube turns slowly about its vertical axis, and
// the arrow keys turn it further, Left and Right about y, Up and Down about
// x. Each frame runs the engine's steps: the camera, culling, placing,
// lighting, the render list, and drawing into the double buffer. Esc ends.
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

// A turn of `step` degrees one way or the other, as rotate_object takes it.
int16_t turn(bool forward, bool back, int16_t step) {
    return static_cast<int16_t>(forward == back ? 0 : forward ? step : 360 - step);
}

void draw_object(object_3d* object) {
    build_world_to_camera();
    add_to_render_list(nullptr, 0);
    if (object_outside_view(object, 1) == 0) {
        local_to_world(object);
        cull_and_light_polygons(object);
        world_to_camera(object);
        add_to_render_list(object, 1);
    }
    depth_sort_facets();
    draw_facets();
}

int spinning_object() {
    static object_3d cube;
    static palette pal;
    build_trig_tables();
    if (load_plg_object(&cube, "cube.plg", 1.5f) == 0) {
        return 1;
    }
    rotate_object(&cube, 335, 0, 0);  // its top toward the camera
    position_object(&cube, 0, 0, 0);
    view_point.z = -400.0f;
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
    install_key_handler();
    while (key_table[scan_esc] == 0) {
        int16_t about_x = turn(key_table[scan_up], key_table[scan_down], 4);
        int16_t about_y = turn(key_table[scan_left], key_table[scan_right], 4);
        rotate_object(&cube, about_x, static_cast<int16_t>((about_y + 1) % 360), 0);
        clear_double_buffer(0);
        draw_object(&cube);
        draw_string_db(4, 190, 15, "Arrows turn it, Esc ends", 1);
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
        argc, argv, {"spinning_object", spinning_object, "", {"cube.plg", "standard.pal"}});
}
