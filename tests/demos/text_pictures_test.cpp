// flight's text screens as the VGA shows them, against their golden
// pictures in tests/goldens: the joystick question while it waits for the
// answer, "No Joystick Detected in Port #1" during the pause after it, and
// the statistics once the program has ended on Esc. flight runs inside the
// test on a host whose clock steps at every reading until the frames begin
// and then three ticks a frame, so the figures printed are the same on every
// run; each picture is taken at a moment when the cursor is on. With
// VGA3D_REGENERATE_GOLDENS=1 the pictures are written instead.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "demos/flight/flight.h"
#include "host/record/screenshot.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/trace.h"
#include "tests/graphics/temp_dir.h"
#include "tests/host/run.h"
#include "tests/support/fake_host.h"
#include "tests/support/golden_picture.h"

namespace {

const std::string goldens = VGA3D_SOURCE_DIR "/tests/goldens/";
const std::string data_dir = VGA3D_SOURCE_DIR "/data";

constexpr double tick_ns = 65536.0 / 1193182.0 * 1e9;
constexpr uint64_t cursor_period_ns = 32 * (1'000'000'000 / 70);
constexpr far_ptr cursor_row{0x0040, 0x0051};

class text_host : public test::fake_host {
  public:
    std::string dir;
    bool asked = false;
    bool no_stick_taken = false;

    // The picture as it stands, saved once the clock has moved on to the
    // start of a blink period, when the cursor shows.
    void save(const std::string& name) {
        now = (now / cursor_period_ns + 1) * cursor_period_ns;
        auto shot = std::make_unique<pc::picture>();
        pc::snapshot(*shot);
        std::string error;
        EXPECT_TRUE(::host::write_png(*shot, dir + "/" + name + ".png", error)) << error;
    }
    int terminal_key() override {
        if (!asked) {
            asked = true;
            save("flight_question");
            return 'n';
        }
        return fake_host::terminal_key();
    }
    // The message stands on the screen, its line below the question's, for
    // the whole of the pause that follows it.
    void poll() override {
        if (asked && !no_stick_taken && peek_byte(cursor_row) == 2) {
            no_stick_taken = true;
            save("flight_no_joystick");
        }
    }
};

TEST(text_pictures_test, flights_text_screens_are_the_golden_ones) {
    temp_dir dir;
    char old_dir[4096] = {};
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir(data_dir.c_str()), 0);

    text_host host;
    host.dir = dir.file("");
    pc::power_on(&host);
    pc::set_bios_ticks(1000);
    host.now += static_cast<uint64_t>(tick_ns / 2);
    host.step_ns = static_cast<uint64_t>(tick_ns / 8);
    host.on_keyboard_taken = [&] { host.step_ns = 0; };
    host.on_frame = [&](uint32_t count) {
        host.now += static_cast<uint64_t>(3 * tick_ns);
        // Esc down after 20 frames, up a frame later.
        static const uint8_t esc_make = 0x01, esc_break = 0x81;
        if (count == 20) {
            pc::keyboard_bytes(&esc_make, 1);
        } else if (count == 21) {
            pc::keyboard_bytes(&esc_break, 1);
        }
    };
    ::testing::internal::CaptureStdout();
    int status = flight_main();
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    host.save("flight_statistics");
    ASSERT_EQ(chdir(old_dir), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              "\nDo you wish to use a joystick?n\nNo Joystick Detected in Port #1"
              "\nTotal frames:  21\nFrames/second: 6.066667");
    ASSERT_TRUE(host.no_stick_taken);

    for (const char* name : {"flight_question", "flight_no_joystick", "flight_statistics"}) {
        SCOPED_TRACE(name);
        std::string shot = dir.file(std::string(name) + ".png");
        std::string expected = goldens + name + ".png";
        if (test::regenerating_goldens()) {
            test::write_text(expected, test::read_text(shot));
            continue;
        }
        test::picture_difference difference;
        ASSERT_NO_FATAL_FAILURE(test::compare_with_golden(
            shot, expected, "scripts/regenerate-goldens text", &difference));
        EXPECT_EQ(difference.differing, 0u)
            << test::describe(difference) << "; if the change is meant, review it and run "
            << "scripts/regenerate-goldens text";
    }
}

}  // namespace
