/*
 * Runs ask_joystick against a scripted stick and typed answers, and checks the text it prints, the
 * ticks it takes and the globals it leaves: joystick_off, the limits in joystick_1 and the two
 * dead zones. The fixture powers the machine on and clears those globals, since they outlive a
 * single test. A test then connects a stick if it wants one, sets the answer and the stick's
 * steps, and calls ask, which captures the output and times the run.
 */
#include "demos/flight/joystick_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demos/flight/flight_controls.h"
#include "input/clock.h"
#include "input/joystick.h"
#include "platform/machine.h"
#include "tests/input/scripted_stick_host.h"

namespace {

using test_support::scripted_stick_host;
using test_support::stick_step;

// The expected output is put together from these pieces, with the typed answer echoed straight
// after the question.
const std::string question = "\nDo you wish to use a joystick?";
const std::string no_stick = "\nNo Joystick Detected in Port #1";
const std::string corners =
    "\nCalibrating Joystick #1:"
    "\nPush the joystick to the UPPER LEFT corner and press button A:"
    "\nPush the joystick to the LOWER RIGHT corner and press button B:"
    "\nCalibration Complete...hit any key to continue.";

class joystick_dialogue_test : public ::testing::Test {
  protected:
    scripted_stick_host host;
    // The tests that loop over answers call this again by hand, so each answer meets a fresh
    // machine with no stick and cleared globals.
    void SetUp() override {
        pc::power_on(&host);
        joystick_off = 0;
        joy_dead_x = joy_dead_y = 0;
        joystick_1 = joystick_limits{};
    }
    // Runs the dialogue; the printed text and the ticks it took.
    std::string ask(uint32_t& ticks) {
        testing::internal::CaptureStdout();
        uint32_t start = static_cast<uint32_t>(get_clock_ticks());
        ask_joystick();
        // Unsigned subtraction gives the right difference even if the count passes the top of 32
        // bits between the readings.
        ticks = static_cast<uint32_t>(get_clock_ticks()) - start;
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(joystick_dialogue_test, without_a_stick_every_answer_gets_the_message_and_the_pause) {
    for (const char* answer : {"n", "y", "Y", "\r"}) {
        SetUp();
        host.typed = answer;
        uint32_t ticks = 0;
        EXPECT_EQ(ask(ticks), question + answer + no_stick);
        EXPECT_EQ(joystick_off, 1);
        // The pause after the message lasts 40 ticks; the upper bound leaves room for one more.
        EXPECT_GE(ticks, 40u);
        EXPECT_LE(ticks, 41u);
        // Still the zero from SetUp: even a yes calibrates nothing when no stick is found.
        EXPECT_EQ(joystick_1.max_x, 0);
    }
}

TEST_F(joystick_dialogue_test, with_a_stick_only_yes_calibrates) {
    for (const char* answer : {"n", "x", "\r"}) {
        SetUp();
        // Has to follow SetUp, which powers the machine on anew for each answer.
        pc::joystick_connect(1, true);
        host.typed = answer;
        uint32_t ticks = 0;
        EXPECT_EQ(ask(ticks), question + answer);
        EXPECT_EQ(joystick_off, 1);
        // Declining with a stick present skips the pause as well as the message.
        EXPECT_LT(ticks, 40u);
    }
}

struct corners_case {
    const char* name;
    std::vector<stick_step> steps;
    // In the order smallest and largest x, smallest and largest y, then the centres. The scripted
    // positions map to counts as 574 + 550 * position: -1.0 gives 24, -0.6 gives 244 and 1.0 gives
    // 1124. A centre is the mean of its extremes, as in (244 + 1124) / 2 = 684.
    joystick_limits expected;
    // One value for both axes, a tenth of the x range: (1124 - 24) / 10 = 110. In
    // extremes_on_the_way y spans 1100 too, yet both zones are 88, from x's 1124 - 244 = 880. With
    // fire held, 0 - 10000 wraps to 55536, which gives 5553.
    uint16_t dead;
};

void PrintTo(const corners_case& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second Test base.
class corners_test : public joystick_dialogue_test,
                     public ::testing::WithParamInterface<corners_case> {};

TEST_P(corners_test, yes_calibrates_from_two_corners) {
    const corners_case& c = GetParam();
    pc::joystick_connect(1, true);
    host.steps = c.steps;
    // The steps are in place before the script starts, and the script starts before the dialogue
    // samples the stick.
    host.start_script();
    host.typed = "y";
    uint32_t ticks = 0;
    EXPECT_EQ(ask(ticks), question + "y" + corners);
    EXPECT_EQ(joystick_off, 0);
    EXPECT_EQ(joystick_1.min_x, c.expected.min_x);
    EXPECT_EQ(joystick_1.max_x, c.expected.max_x);
    EXPECT_EQ(joystick_1.min_y, c.expected.min_y);
    EXPECT_EQ(joystick_1.max_y, c.expected.max_y);
    EXPECT_EQ(joystick_1.center_x, c.expected.center_x);
    EXPECT_EQ(joystick_1.center_y, c.expected.center_y);
    EXPECT_EQ(joy_dead_x, c.dead);
    EXPECT_EQ(joy_dead_y, c.dead);
}

// The last field of a step holds the buttons as bits: 1 (or true) is A, 2 is B and 3 is both.
INSTANTIATE_TEST_SUITE_P(
    scripted_sticks, corners_test,
    ::testing::Values(corners_case{"to_the_corners",
                                   {{100, 0.0, 0.0, false},
                                    {100, -0.5, -1.0, false},
                                    {100, -1.0, -1.0, false},
                                    {100, -1.0, -1.0, true},
                                    {300, 0.0, 0.0, false},
                                    {100, 0.6, 0.9, false},
                                    {100, 1.0, 1.0, false},
                                    {100, 1.0, 1.0, true}},
                                   {24, 1124, 24, 1124, 574, 574},
                                   110},
                      // Every sample counts, not only the corners.
                      corners_case{"extremes_on_the_way",
                                   {{100, 1.0, -1.0, false},
                                    {100, -0.6, -0.6, false},
                                    {100, -0.6, -0.6, true},
                                    {300, 0.0, 0.0, false},
                                    {100, 0.5, 1.0, false},
                                    {100, 0.5, 1.0, true}},
                                   {244, 1124, 24, 1124, 684, 574},
                                   88},
                      // Either button ends either corner, whichever the prompt names:
                      // B the first and A the second here. Were one not seen, the
                      // samples would go on to the far corner.
                      corners_case{"either_button",
                                   {{100, 0.0, 0.0, 0},
                                    {100, -0.5, -0.5, 0},
                                    {100, -0.5, -0.5, 2},
                                    {300, 0.0, 0.0, 0},
                                    {100, 0.5, 0.5, 0},
                                    {100, 0.5, 0.5, 1},
                                    {400, 1.0, 1.0, 0},
                                    {100, 1.0, 1.0, 3}},
                                   {299, 849, 299, 849, 574, 574},
                                   55},
                      // Fire held throughout: no sample in either phase, and the centre
                      // and dead zones come from the starting extremes, wrapping at 16 bits.
                      corners_case{"fire_held_throughout",
                                   {{100, 0.3, 0.3, true}},
                                   {10000, 0, 10000, 0, 5000, 5000},
                                   5553}),
    [](const ::testing::TestParamInfo<corners_case>& p) { return std::string(p.param.name); });

}  // namespace
