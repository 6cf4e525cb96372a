#pragma once
// What the two programs' shells share: the run's counters, the double
// buffer made at start-up, the frame's first steps and the copy to the
// screen that ends it, the Esc test, and the shutdown before the
// statistics. flight_main and orbit_main call these in their order.

#include <cstdint>

// Frames drawn so far. 32 bits: a 16-bit count wraps within a second at
// the speed of today's machines and prints a wrong total.
extern int32_t frame_count;
// Set to 1 by the Esc test; the loop ends after the frame that set it.
extern int16_t quit_flag;
// BIOS clock ticks just before the first frame and just after the last.
extern uint32_t start_ticks;
extern uint32_t end_ticks;

constexpr int16_t run_video_mode = 0x13;
constexpr int16_t exit_video_mode = 0x03;
constexpr int16_t screen_buffer_lines = 200;
// The rate printed counts 18.2 ticks a second, not the BIOS's 18.2065.
constexpr double statistics_ticks_per_second = 18.2;

// The double buffer of 200 lines. Made before the display leaves text mode,
// so that when the far heap cannot give it the message can be read on the
// console: then it prints "\ncouldn't allocate screen buffer" and returns
// false, and the program ends without having changed anything.
bool allocate_screen_buffer();
// The last start-up step: the counters start from zero and start_ticks is
// read.
void start_frame_loop();
// A frame's first steps: count it, clear the double buffer to colour 0.
void begin_frame();
// Esc (key_table entry 1) down: quit after this frame.
void test_esc();
// The frame's last common step: the double buffer to the screen at line 0.
void show_frame();
// After the loop: end_ticks read, text mode back, vector 9 restored.
void end_run();
// Frames a second over the run, the tick difference taken in 32 bits.
// A run shorter than one tick is taken as one tick long, the clock's
// resolution, which makes the rate the least it can have been; a run across
// midnight, where the BIOS counter starts again at 0, counts the day's
// ticks it lost.
double frame_rate(int32_t frames, uint32_t start, uint32_t end);
