// Joysticks in scripted headless runs of flight: a stick the script names is
// there from the start, and the console answers come from the script.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/host/run.h"

namespace {

const std::string data_dir = std::string(SOURCE_DIR) + "/data";
const std::string question = "\nDo you wish to use a joystick?";

class scripted_sticks : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    test::run_result flight(const std::string& script) {
        test::write_text(dir + "/keys.txt", script);
        return test::run({FLIGHT_PATH, "--headless", "--script", "keys.txt", "--dir", data_dir},
                         dir);
    }
    std::string dir;
};

TEST_F(scripted_sticks, a_named_stick_is_found_at_start_up) {
    auto r = flight("0 type n\n0 joy 1 0.0 0.0\n0 down esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(question + "n\nTotal frames:  1\n", 0), 0u) << r.out;
}

TEST_F(scripted_sticks, without_one_flight_says_so_and_flies_by_keys) {
    auto r = flight("0 type y\n0 down esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(question + "y\nNo Joystick Detected in Port #1\nTotal frames:  1\n", 0),
              0u)
        << r.out;
}

TEST_F(scripted_sticks, a_yes_calibrates_the_stick_with_its_buttons) {
    // Fire held from the start ends both corners at once; the key asked for
    // at the end is the typed Enter.
    auto r = flight("0 type y\\n\n0 button 1 1 down\n5 button 1 1 up\n10 tap esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(question + "y"
                                     "\nCalibrating Joystick #1:"
                                     "\nPush the joystick to the UPPER LEFT corner and press "
                                     "button A:"
                                     "\nPush the joystick to the LOWER RIGHT corner and press "
                                     "button B:"
                                     "\nCalibration Complete...hit any key to continue."
                                     "\nTotal frames:  11\n",
                          0),
              0u)
        << r.out;
}

}  // namespace
