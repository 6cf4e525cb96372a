#include "demos/flight/flight.h"

#include <cstdio>

#include "demos/shell.h"
#include "graphics/video_mode.h"
#include "input/keyboard.h"

int flight_main() {
    if (!allocate_screen_buffer()) {
        return 1;
    }
    set_video_mode(run_video_mode);
    install_key_handler();
    start_frame_loop();

    while (quit_flag == 0) {
        begin_frame();
        test_esc();
        show_frame();
    }

    end_run();
    std::printf("\nTotal frames:  %d", frame_count);
    std::printf("\nFrames/second: %f", frame_rate(frame_count, start_ticks, end_ticks));
    return 0;
}
