// @NAME@: a cube from data/cube.plg, turned by the arrow keys and slowly
// by itself, drawn into the double buffer every frame until Esc.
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

// Puts one object through the whole pipeline for a frame. The camera matrix and the emptied list
// come first, since the later steps build on both.
void draw_object(object_3d* object) {
    build_world_to_camera();
    add_to_render_list(nullptr, 0);  // empty the list
    // An object out of view skips every transform; the list then stays empty, so the sort and draw
    // below get no facets from an earlier frame.
    if (object_outside_view(object, 1) == 0) {
        local_to_world(object);
        cull_and_light_polygons(object);
        world_to_camera(object);
        add_to_render_list(object, 1);
    }
    depth_sort_facets();
    draw_facets();
}

int program_main() {
    static object_3d cube;  // large records: static, never on the stack
    static palette colours;
    build_trig_tables();
    // Both files are loaded before the video mode changes, so a failure can still be reported on
    // the text screen and needs no cleanup.
    if (load_plg_object(&cube, "cube.plg", 1.0f) == 0) {
        return 1;  // the loader has said what was wrong
    }
    if (load_palette_file("standard.pal", &colours) == 0) {
        std::printf("\nCouldn't open file standard.pal");
        return 1;
    }
    position_object(&cube, 0, 0, 0);
    view_point = {0.0f, 0.0f, -300.0f, 1.0f};
    set_video_mode(video_mode_320x200x256);
    write_palette(0, 255, &colours);
    // The graphics mode is already set here, so this exit must restore text mode itself; the key
    // handler is not installed yet.
    if (create_double_buffer(200) == 0) {
        set_video_mode(video_mode_text_80x25);
        return 1;
    }
    install_key_handler();
    long frames = 0;
    while (key_table[scan_esc] == 0) {
        int16_t about_x = static_cast<int16_t>(3 * (key_table[scan_down] - key_table[scan_up]));
        // The 1 is the slow turn that goes on with no key held. If a held key reads 1, left gives
        // 4 and right gives -2.
        int16_t about_y =
            static_cast<int16_t>(1 + 3 * (key_table[scan_left] - key_table[scan_right]));
        // In C++ the remainder of a negative number is negative, so 360 is added first: -2 becomes
        // 358, 4 stays 4.
        rotate_object(&cube, static_cast<int16_t>((about_x + 360) % 360),
                      static_cast<int16_t>((about_y + 360) % 360), 0);
        clear_double_buffer(0);
        draw_object(&cube);
        draw_string_db(4, 190, 15, "@NAME@: arrows turn it, Esc ends", 0);
        show_double_buffer(0);
        ++frames;
    }
    // Esc is the loop's only way out, so this teardown, in reverse order of the setup, runs once
    // for each completed setup.
    remove_key_handler();
    delete_double_buffer();
    set_video_mode(video_mode_text_80x25);
    std::printf("%ld frames\n", frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv,
                             {"@NAME@",
                              program_main,
                              "Keys: the arrows turn the cube, Esc ends.\n",
                              {"cube.plg", "standard.pal"}});
}
