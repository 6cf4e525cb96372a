// Both programs run whole on the emulated PC, with a host that presses Esc
// at a chosen moment and moves its clock three ticks a frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "demos/flight/flight.h"
#include "demos/orbit/orbit.h"
#include "platform/device.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/trace.h"
#include "platform/vga.h"
#include "tests/graphics/temp_dir.h"
#include "tests/support/fake_host.h"

namespace {

constexpr double tick_ns = 65536.0 / 1193182.0 * 1e9;
constexpr uint8_t esc_make = 0x01;
constexpr uint8_t esc_break = 0x81;

struct program {
    const char* name;
    int (*entry)();
    // What the program says before it loads anything: flight asks about a
    // joystick, hears Enter from the ended input, and finds none.
    const char* dialogue;
};

const program programs[] = {
    {"flight", flight_main, "\nDo you wish to use a joystick?\r\nNo Joystick Detected in Port #1"},
    {"orbit", orbit_main, ""}};

// The runs take place in an empty directory: the model's loader says it found
// no model, and with no palette file every colour register is black.
constexpr const char* no_model = "\nCouldn't open file raven.plg";

class programs_test : public ::testing::Test {
  protected:
    test::fake_host host;
    uint32_t frames_seen = 0;
    // Every pixel shown black: with no palette file whatever the frame draws
    // (the stars) shows in black.
    bool picture_was_black = true;
    temp_dir dir;
    char old_dir[4096] = {};

    void SetUp() override {
        if (old_dir[0] == 0) {
            ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
            ASSERT_EQ(chdir(dir.file("").c_str()), 0);
        }
        pc::power_on(&host);
        pc::set_bios_ticks(1000);
        host.now += static_cast<uint64_t>(tick_ns / 2);
        // flight's pause after finding no joystick waits on the clock; the
        // frames then move it themselves.
        host.step_ns = static_cast<uint64_t>(tick_ns / 8);
        host.on_keyboard_taken = [this] { host.step_ns = 0; };
    }

    // Esc goes down after `frames` frames have been shown (0: as soon as the
    // program takes over the keyboard) and comes up a frame later.
    void tap_esc_after(uint32_t frames) {
        static const uint8_t make[] = {esc_make};
        static const uint8_t release[] = {esc_break};
        if (frames == 0) {
            host.on_keyboard_taken = [this] {
                host.step_ns = 0;
                pc::keyboard_bytes(make, 1);
            };
        }
        host.on_frame = [this, frames](uint32_t count) {
            frames_seen = count;
            host.now += static_cast<uint64_t>(3 * tick_ns);
            if (count % 1000 == 1) {
                pc::picture shot;
                pc::snapshot(shot);
                for (int i = 0; i < shot.width * shot.height; ++i) {
                    const auto& colour = shot.palette[shot.pixels[i]];
                    picture_was_black =
                        picture_was_black && colour[0] == 0 && colour[1] == 0 && colour[2] == 0;
                }
                picture_was_black = picture_was_black && shot.width == 320;
            }
            if (frames > 0 && count == frames) {
                pc::keyboard_bytes(make, 1);
            } else if (count == frames + 1) {
                pc::keyboard_bytes(release, 1);
            }
        };
    }

    void TearDown() override { ASSERT_EQ(chdir(old_dir), 0); }

    static std::string run(const program& p, int* status) {
        ::testing::internal::CaptureStdout();
        *status = p.entry();
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(programs_test, esc_before_the_first_frame_draws_exactly_one) {
    for (const program& p : programs) {
        SetUp();
        tap_esc_after(0);
        int status = -1;
        EXPECT_EQ(run(p, &status), p.dialogue + std::string(no_model) +
                                       std::string("\nTotal frames:  1\nFrames/second: 6.066667"))
            << p.name;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(pc::frames_shown(), 1u) << p.name;
        EXPECT_TRUE(picture_was_black) << p.name;
    }
}

TEST_F(programs_test, esc_after_100_frames_ends_after_the_frame_that_sees_it) {
    for (const program& p : programs) {
        SetUp();
        far_ptr bios_keyboard = pc::get_vector(9);
        tap_esc_after(100);
        int status = -1;
        EXPECT_EQ(run(p, &status), p.dialogue + std::string(no_model) +
                                       std::string("\nTotal frames:  101\nFrames/second: 6.066667"))
            << p.name;
        EXPECT_EQ(pc::frames_shown(), 101u) << p.name;
        EXPECT_TRUE(picture_was_black) << p.name;
        EXPECT_TRUE(pc::vga().text_mode) << p.name;
        EXPECT_EQ(pc::get_vector(9), bios_keyboard) << p.name;
    }
}

TEST_F(programs_test, the_rate_holds_across_65536_ticks) {
    for (const program& p : programs) {
        SetUp();
        pc::set_bios_ticks(65536 - 150);
        host.now += static_cast<uint64_t>(tick_ns / 2);
        tap_esc_after(100);
        int status = -1;
        EXPECT_EQ(run(p, &status), p.dialogue + std::string(no_model) +
                                       std::string("\nTotal frames:  101\nFrames/second: 6.066667"))
            << p.name;
    }
}

TEST_F(programs_test, more_frames_than_16_bits_count_print_their_true_total) {
    SetUp();
    tap_esc_after(40000);
    int status = -1;
    EXPECT_EQ(
        run(programs[1], &status),
        std::string(no_model) + std::string("\nTotal frames:  40001\nFrames/second: 6.066667"));
}

TEST_F(programs_test, no_screen_buffer_ends_the_run_before_the_mode_changes) {
    for (const program& p : programs) {
        SetUp();
        while (!far_is_null(far_alloc(64000))) {
        }
        far_ptr bios_keyboard = pc::get_vector(9);
        pc::trace_start();
        int status = -1;
        EXPECT_EQ(run(p, &status), p.dialogue + std::string(no_model) +
                                       std::string("\ncouldn't allocate screen buffer"))
            << p.name;
        pc::trace_stop();
        EXPECT_NE(status, 0);
        for (const pc::interrupt_call& call : pc::traced_interrupts()) {
            EXPECT_NE(call.number, 0x10) << p.name;  // no video service
        }
        EXPECT_TRUE(pc::vga().text_mode);
        EXPECT_EQ(pc::get_vector(9), bios_keyboard);
    }
}

}  // namespace
