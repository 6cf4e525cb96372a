/*
 * Sets up a demo and draws its frame, whole or one part at a time, with no keyboard or joystick
 * step. The caller changes to the data directory first, then calls start, then run with the same
 * program, since start spawns the stars of that program alone.
 */
#include "bench/demo_frame.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "demos/scene.h"
#include "demos/shell.h"
#include "demos/star_field.h"
#include "graphics/video_mode.h"
#include "platform/machine.h"

namespace demo_frame {

bool start(program p) {
    pc::power_on();
    pc::set_speed(pc::speed::max);
    set_up_scene();
    if (!allocate_screen_buffer()) {
        return false;
    }
    set_video_mode(run_video_mode);
    load_scene_palette();
    for (int16_t i = 0; i < star_count; ++i) {
        p == program::flight ? spawn_star(i) : spawn_orbit_star(i);
    }
    start_frame_loop();
    return true;
}

void run(program p, part which) {
    bool flight = p == program::flight;
    // The clear and the copy share one part, so asking for it runs begin_frame and show_frame back
    // to back with no drawing between them.
    if (which == part::whole || which == part::clear_and_copy) {
        begin_frame();
    }
    if (which == part::whole || which == part::stars) {
        flight ? move_stars() : move_orbit_stars();
    }
    if (which == part::whole || which == part::scene) {
        flight ? draw_flight_scene() : draw_orbit_scene();
    }
    if (which == part::whole || which == part::clear_and_copy) {
        show_frame();
    }
}

bool enter_data_directory() {
    // The programs open their model and palette by bare name in the
    // current directory, as the host's --dir arranges for them.
    const char* from_environment = std::getenv("VGA3D_DATA_DIR");
    const char* data = from_environment != nullptr ? from_environment : VGA3D_DATA_DIR;
    // The directory change holds for the whole process, and stays in force even when one of the
    // files then proves unreadable.
    if (chdir(data) != 0 || access("raven.plg", R_OK) != 0 || access("standard.pal", R_OK) != 0) {
        std::fprintf(stderr,
                     "no raven.plg and standard.pal in %s (set VGA3D_DATA_DIR to the data "
                     "directory)\n",
                     data);
        return false;
    }
    return true;
}

}  // namespace demo_frame
