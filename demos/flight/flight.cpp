/*
 * Runs the flight program from the joystick question to the printed frame rate. The dialogue reads
 * its keys through DOS, before the key handler goes in. The loop tests quit_flag at its top, so
 * the pass that sets it still draws and shows its frame.
 */
#include "demos/flight/flight.h"

#include <cstdio>

#include "demos/flight/flight_controls.h"
#include "demos/flight/joystick_dialogue.h"
#include "demos/scene.h"
#include "demos/shell.h"
#include "demos/star_field.h"
#include "graphics/video_mode.h"
#include "input/keyboard.h"

int flight_main() {
    ask_joystick();
    set_up_scene();
    if (!allocate_screen_buffer()) {
        return 1;
    }
    set_video_mode(run_video_mode);
    load_scene_palette();
    install_key_handler();
    for (int16_t i = 0; i < star_count; ++i) {
        spawn_star(i);
    }
    start_frame_loop();

    while (quit_flag == 0) {
        begin_frame();
        move_stars();
        flight_controls();
        test_esc();
        draw_flight_scene();
        show_frame();
        undo_flight_turn();
    }

    end_run();
    std::printf("\nTotal frames:  %d", frame_count);
    std::printf("\nFrames/second: %f", frame_rate(frame_count, start_ticks, end_ticks));
    return 0;
}
