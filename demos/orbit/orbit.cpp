/*
 * Runs orbit from set-up to statistics: each pass moves the stars before the controls move the
 * camera, so the stars follow the previous frame's camera position while the model is drawn from
 * the new one.
 */
#include "demos/orbit/orbit.h"

#include <cstdio>

#include "demos/orbit/orbit_controls.h"
#include "demos/scene.h"
#include "demos/shell.h"
#include "demos/star_field.h"
#include "graphics/video_mode.h"
#include "input/keyboard.h"

int orbit_main() {
    set_up_scene();
    if (!allocate_screen_buffer()) {
        return 1;
    }
    set_video_mode(run_video_mode);
    load_scene_palette();
    install_key_handler();
    for (int16_t i = 0; i < star_count; ++i) {
        spawn_orbit_star(i);
    }
    start_frame_loop();

    while (quit_flag == 0) {
        begin_frame();
        move_orbit_stars();
        test_esc();
        orbit_controls();
        draw_orbit_scene();
        show_frame();
    }

    // Text mode must be back before the statistics are printed.
    end_run();
    std::printf("\nTotal frames:  %i", frame_count);
    std::printf("\nFrames/second: %lf", frame_rate(frame_count, start_ticks, end_ticks));
    return 0;
}
