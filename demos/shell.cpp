/*
 * Keeps the run's counters and wraps the buffer, keyboard, clock and video calls that both frame
 * loops share. start_frame_loop must precede the loop and end_run follow it, since frame_rate
 * works from the ticks they read.
 */
#include "demos/shell.h"

#include <cstdio>

#include "graphics/double_buffer.h"
#include "graphics/video_mode.h"
#include "input/clock.h"
#include "input/keyboard.h"

int32_t frame_count = 0;
int16_t quit_flag = 0;
uint32_t start_ticks = 0;
uint32_t end_ticks = 0;

namespace {

constexpr int16_t background_color = 0;
constexpr int16_t first_line = 0;
constexpr int32_t bios_ticks_per_day = 0x1800b0;

}  // namespace

bool allocate_screen_buffer() {
    if (create_double_buffer(screen_buffer_lines) == 0) {
        std::printf("\ncouldn't allocate screen buffer");
        return false;
    }
    return true;
}

void start_frame_loop() {
    frame_count = 0;
    quit_flag = 0;
    start_ticks = get_clock_ticks();
}

void begin_frame() {
    frame_count += 1;
    clear_double_buffer(background_color);
}

void test_esc() {
    if (key_table[scan_esc] != 0) {
        quit_flag = 1;
    }
}

void show_frame() {
    show_double_buffer(first_line);
}

void end_run() {
    // Read first, so that the mode switch is not timed.
    end_ticks = get_clock_ticks();
    set_video_mode(exit_video_mode);
    remove_key_handler();
}

double frame_rate(int32_t frames, uint32_t start, uint32_t end) {
    auto ticks = static_cast<int32_t>(end - start);
    // Past midnight the difference is negative: start 1573000 and end 60 give -1572940, and adding
    // the day's 1573040 leaves 100 ticks. 200 frames then make 36.4 a second.
    if (ticks < 0 && ticks > -bios_ticks_per_day) {
        ticks += bios_ticks_per_day;
    }
    if (ticks <= 0) {
        ticks = 1;
    }
    return frames / static_cast<double>(ticks) * statistics_ticks_per_second;
}
