// The mouse as the headless host feeds it from a script: positions and
// buttons reach the program through its mouse driver, at their frames.

#include <gtest/gtest.h>

#include <string>

#include "tests/host/png_reader.h"
#include "tests/host/run.h"

namespace {

class headless_mouse : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    test::run_result probe(const std::string& script) {
        test::write_text(dir + "/mouse.txt", script);
        return test::run({MOUSE_PROBE_PATH, "--headless", "--script", "mouse.txt"}, dir);
    }

    std::string dir;
};

TEST_F(headless_mouse, scripted_positions_and_buttons_reach_the_driver) {
    auto r = probe(
        "3 mouse 100 50\n"
        "5 mouse-button 1 down\n"
        "6 mouse-button 3 down\n"
        "7 mouse-button 1 up\n"
        "8 mouse 639 199\n"
        "8 mouse-button 3 up\n"
        "10 tap esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "driver -1 buttons 3\n"
              "mouse 320 100 0\n"
              "mouse 100 50 0\n"
              "mouse 100 50 1\n"
              "mouse 100 50 5\n"
              "mouse 100 50 4\n"
              "mouse 639 199 0\n");
}

TEST_F(headless_mouse, the_cursor_shows_in_screenshots_where_the_mouse_is) {
    auto r = probe(
        "2 mouse 200 120\n"
        "4 screenshot shot.png\n"
        "5 tap esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    test::png_file shot = test::read_png(dir + "/shot.png");
    ASSERT_TRUE(shot.ok);
    ASSERT_EQ(shot.width, 320u);
    auto at = [&](int x, int y) { return shot.pixels[static_cast<std::size_t>(y * 320 + x)]; };
    EXPECT_EQ(at(100, 120), 0);   // the arrow's tip, outlined
    EXPECT_EQ(at(101, 122), 15);  // inside it
    EXPECT_EQ(at(99, 120), 1);    // the program's own picture beside it
    EXPECT_EQ(at(200, 100), 1);
}

}  // namespace
