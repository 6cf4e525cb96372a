// flight and orbit as users run them: the executables, headless, with
// scripts, reading their files from --dir.

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <string>

#include "host/record/screenshot.h"
#include "tests/host/png_reader.h"
#include "tests/host/run.h"

namespace {

const std::string data_dir = std::string(SOURCE_DIR) + "/data";

struct program {
    const char* name;
    const char* path;
    const char* start_up;  // what the program prints before its frames
    // Script lines for the runs that are not about the start-up: for flight
    // a stick, which spares its 40-tick pause after finding none; the
    // question is answered by the Enter of the ended input, so the stick is
    // never read.
    const char* quick_start;
};

const program programs[] = {
    {"flight", FLIGHT_PATH, "\nDo you wish to use a joystick?\r\nNo Joystick Detected in Port #1",
     "0 joy 1 0.0 0.0\n"},
    {"orbit", ORBIT_PATH, "", ""},
};

class programs_headless : public ::testing::TestWithParam<program> {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    test::run_result run(const std::string& script, std::vector<std::string> options = {}) {
        test::write_text(dir + "/keys.txt", script);
        std::vector<std::string> argv{GetParam().path, "--headless", "--script",
                                      "keys.txt",      "--dir",      data_dir};
        argv.insert(argv.end(), options.begin(), options.end());
        return test::run(argv, dir);
    }

    std::string dir;
};

TEST_P(programs_headless, esc_held_before_the_first_frame_ends_after_one) {
    auto r = run("0 down esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out.rfind(std::string(GetParam().start_up) + "\nTotal frames:  1\nFrames/second: ", 0),
        0u)
        << r.out;
}

TEST_P(programs_headless, esc_tapped_after_100_frames_ends_after_101) {
    auto r = run(std::string(GetParam().quick_start) + "100 tap esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nTotal frames:  101\nFrames/second: "), std::string::npos) << r.out;
}

TEST_P(programs_headless, a_screenshot_is_the_picture_in_the_palette_of_the_file) {
    auto r =
        run(std::string(GetParam().quick_start) + "20 tap esc\n", {"--screenshot", "10:shot.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    test::png_file png = test::read_png(dir + "/shot.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    ASSERT_EQ(png.palette.size(), 256u);
    std::ifstream pal(data_dir + "/standard.pal");
    bool saw_63 = false;
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            int v = -1;
            pal >> v;
            ASSERT_GE(v, 0);
            EXPECT_EQ(png.palette[i][c], host::dac_to_8bit(static_cast<uint8_t>(v))) << i;
            if (v == 63) {
                saw_63 = true;
                EXPECT_EQ(png.palette[i][c], 255);
            }
        }
    }
    EXPECT_TRUE(saw_63);
}

// The programs end without a new line; the host's messages after them
// still stand on lines of their own where both outputs meet, and output
// apart from them is the program's with its last line ended.
TEST_P(programs_headless, host_messages_keep_lines_of_their_own) {
    test::write_text(dir + "/keys.txt", std::string(GetParam().quick_start) + "10 tap esc\n");
    std::string gif = dir + "/run.gif";
    // The 11 frames shown, and the statistics screen the program leaves.
    std::string message = std::string(GetParam().name) + ": recorded 12 frames to " + gif;
    std::vector<std::string> argv{GetParam().path, "--headless", "--script", "keys.txt",
                                  "--dir",         data_dir,     "--record", "run.gif"};

    auto apart = test::run(argv, dir);
    ASSERT_EQ(apart.status, 0) << apart.err;
    EXPECT_EQ(apart.err, message + "\n");
    ASSERT_FALSE(apart.out.empty());
    EXPECT_EQ(apart.out.back(), '\n') << apart.out;

    argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"});
    auto together = test::run(argv, dir);
    ASSERT_EQ(together.status, 0) << together.err;
    std::string rate_line = "\nFrames/second: ";
    std::string before_rate = apart.out.substr(0, apart.out.rfind(rate_line) + rate_line.size());
    EXPECT_EQ(together.out.rfind(before_rate, 0), 0u) << together.out;
    std::string ending = "\n" + message + "\n";
    ASSERT_GE(together.out.size(), ending.size());
    EXPECT_EQ(together.out.substr(together.out.size() - ending.size()), ending) << together.out;
}

INSTANTIATE_TEST_SUITE_P(both, programs_headless, ::testing::ValuesIn(programs),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
