/*
 * Checks the demo shell's run from start to finish against an emulated PC: the frame rate
 * arithmetic, screen buffer allocation, one frame cleared and shown, the Esc check and the return
 * to text mode. The shell keeps its state in globals such as double_buffer, key_table and
 * quit_flag, so each test sets up what it reads after the fixture powers the machine on.
 */
#include "demos/shell.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/frame.h"
#include "graphics/video_mode.h"
#include "input/keyboard.h"
#include "platform/device.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/trace.h"
#include "platform/vga.h"

namespace {

class shell_test : public ::testing::Test {
  protected:
    void SetUp() override { pc::power_on(); }
};

TEST_F(shell_test, frame_rate_over_the_run) {
    struct rate_case {
        const char* what;
        int32_t frames;
        uint32_t start;
        uint32_t end;
        double rate;
    };
    // Rates are frames * 18.2 / elapsed ticks: 1820 frames in 182 ticks give 182. Equal start and
    // end count as one tick, so 5 frames give 91; an end below the start wraps at midnight, here 4
    // + 6 = 10 ticks.
    const rate_case cases[] = {
        {"ten seconds", 1820, 1000, 1182, 182.0},
        {"across 65536 ticks", 91, 65530, 65540, 165.62},
        {"across 2^24 ticks", 10, 0xfffffe, 0x1000003, 36.4},
        {"shorter than a tick", 5, 700, 700, 91.0},
        {"across midnight", 182, pc::ticks_per_day - 4, 6, 331.24},
        {"more frames than 16 bits hold", 40000, 0, 1820, 400.0},
    };
    for (const rate_case& c : cases) {
        EXPECT_NEAR(frame_rate(c.frames, c.start, c.end), c.rate, 1e-9) << c.what;
    }
}

TEST_F(shell_test, the_screen_buffer_is_allocated_before_anything_changes) {
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(allocate_screen_buffer());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(double_buffer_height, 200);
    // Uses up far memory until no block of 64000 bytes is left, which forces the next allocation
    // to fail.
    while (!far_is_null(far_alloc(64000))) {
    }
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(allocate_screen_buffer());
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\ncouldn't allocate screen buffer");
}

TEST_F(shell_test, a_frame_clears_the_buffer_and_shows_it_whole) {
    ASSERT_TRUE(allocate_screen_buffer());
    set_video_mode(run_video_mode);
    // Buffer and screen both start non-zero, so the zeros found later must come from the clear and
    // the copy.
    far_fill(double_buffer, 9, 64000);
    far_fill(far_ptr{0xa000, 0}, 9, 64000);
    start_frame_loop();
    uint32_t shown = pc::frames_shown();
    begin_frame();
    EXPECT_EQ(frame_count, 1);
    EXPECT_EQ(peek_byte(far_add(double_buffer, 63999)), 0);
    show_frame();
    EXPECT_EQ(pc::frames_shown(), shown + 1);
    pc::picture shot;
    pc::snapshot(shot);
    for (int i = 0; i < 320 * 200; ++i) {
        ASSERT_EQ(shot.pixels[i], 0) << i;
    }
}

TEST_F(shell_test, esc_in_the_key_table_ends_the_loop) {
    start_frame_loop();
    key_table[scan_esc] = 0;
    // Another held key must not end the loop.
    key_table[scan_left] = 1;
    test_esc();
    EXPECT_EQ(quit_flag, 0);
    key_table[scan_esc] = 1;
    test_esc();
    EXPECT_EQ(quit_flag, 1);
    key_table[scan_esc] = 0;
    key_table[scan_left] = 0;
}

TEST_F(shell_test, the_run_ends_in_text_mode_with_the_bios_keyboard_back) {
    far_ptr bios_keyboard = pc::get_vector(9);
    set_video_mode(run_video_mode);
    install_key_handler();
    // Tracing starts after the setup, so only the interrupts of end_run are counted.
    pc::trace_start();
    end_run();
    pc::trace_stop();
    EXPECT_TRUE(pc::vga().text_mode);
    EXPECT_EQ(pc::get_vector(9), bios_keyboard);
    // Text mode first, then the vector given back.
    const auto& calls = pc::traced_interrupts();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].number, 0x10);
    EXPECT_EQ(calls[0].in.ax, 0x0003);
    EXPECT_EQ(calls[1].number, 0x21);
    // Function 0x25 of interrupt 0x21 sets a vector; the low byte, 9, is the keyboard's.
    EXPECT_EQ(calls[1].in.ax, 0x2509);
}

}  // namespace
