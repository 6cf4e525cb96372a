// cube: my own PLG cube, turned by the arrow keys, the frames counted at
// the top; Esc fades the picture out and ends it.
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
#include "graphics/transitions.h"
#include "graphics/video_mode.h"
#include "host/program.h"
#include "input/keyboard.h"

namespace {

// An angle step of the keys: +4 for one, -4 for the other, as 0..359.
int16_t turn(int16_t plus, int16_t minus) {
    // Adding 360 keeps the remainder from going negative: minus alone gives -4 + 360 = 356, plus
    // alone 364 % 360 = 4, and both or neither 0.
    return static_cast<int16_t>((4 * (plus - minus) + 360) % 360);
}

int cube_main() {
    static object_3d cube;
    static palette colours;
    build_trig_tables();
    if (load_plg_object(&cube, "cube.plg", 1.0f) == 0) {
        return 1;
    }
    if (load_palette_file("standard.pal", &colours) == 0) {
        std::printf("\nCouldn't open file standard.pal");
        return 1;
    }
    position_object(&cube, 0, 0, 0);
    view_point = {0.0f, 60.0f, -260.0f, 1.0f};
    view_angle_x = 12;
    set_video_mode(video_mode_320x200x256);
    write_palette(0, 255, &colours);
    // The failures above return while the screen is still in text mode; from here on each way out
    // has to restore it.
    if (create_double_buffer(200) == 0) {
        set_video_mode(video_mode_text_80x25);
        return 1;
    }
    install_key_handler();
    int frames = 0;
    char counter[32];
    while (key_table[scan_esc] == 0) {
        // The table holds 1 for as long as a key is down, so a held arrow turns the cube 4 degrees
        // every frame.
        rotate_object(&cube, turn(key_table[scan_down], key_table[scan_up]),
                      turn(key_table[scan_left], key_table[scan_right]), 0);
        clear_double_buffer(0);
        build_world_to_camera();
        add_to_render_list(nullptr, 0);
        // A cube out of view skips the transforms and is not added, yet the frame is still drawn
        // and counted. Culling and lighting work on world coordinates, so they come between the
        // two transforms.
        if (object_outside_view(&cube, 1) == 0) {
            local_to_world(&cube);
            cull_and_light_polygons(&cube);
            world_to_camera(&cube);
            add_to_render_list(&cube, 1);
        }
        depth_sort_facets();
        draw_facets();
        std::snprintf(counter, sizeof counter, "frame %d", ++frames);
        // Drawn after the facets so that the counter lies over the cube.
        draw_string_db(4, 4, 15, counter, 0);
        show_double_buffer(0);
    }
    remove_key_handler();
    fade_out_palette();  // the closing fade: the cube goes dark
    delete_double_buffer();
    // Text mode has to be back before the frame total is printed.
    set_video_mode(video_mode_text_80x25);
    std::printf("%d frames\n", frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(
        argc, argv,
        {"cube", cube_main, "Keys: the arrows turn the cube.\n", {"cube.plg", "standard.pal"}});
}
