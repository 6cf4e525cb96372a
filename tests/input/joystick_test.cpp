/*
 * Runs the joystick reading and calibration code against simulated sticks and compares exact
 * counts. A position p from -1.0 to 1.0 comes back as a count of port reads, which fits 574 + 550
 * * p in the values expected here: 24 at the low end, 574 in the middle, 1124 at the high end.
 * Direct timed reads and BIOS reads of the same axis must agree. Calibration is driven by a host
 * that plays a script of positions and buttons, and its results are read from the globals
 * joystick_1 and joystick_2.
 */
#include "input/joystick.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/trace.h"
#include "tests/input/scripted_stick_host.h"

namespace {

using test_support::scripted_stick_host;
using test_support::stick_step;

class joystick_test : public ::testing::Test {
  protected:
    scripted_stick_host host;
    void SetUp() override {
        pc::power_on(&host);
        // The limits are globals and outlive the fixture, so they are cleared before each test.
        joystick_1 = joystick_limits{};
        joystick_2 = joystick_limits{};
    }
    void plug(int stick) { pc::joystick_connect(stick, true); }
};

TEST_F(joystick_test, buttons_answer_for_their_mask) {
    plug(1);
    plug(2);
    struct buttons_case {
        bool a1, a2, b1, b2;
        uint8_t mask;
        uint16_t result;
    };
    const buttons_case table[] = {
        {true, true, false, false, 0x30, 0x30},  {true, true, false, false, 0x10, 0x10},
        {false, true, false, false, 0x30, 0x20}, {false, false, true, false, 0x30, 0x00},
        {false, false, true, true, 0xc0, 0xc0},  {false, false, false, true, 0xff, 0x80},
        {true, false, true, false, 0x50, 0x50},  {false, false, false, false, 0xff, 0x00},
    };
    for (const buttons_case& c : table) {
        pc::joystick_button(1, 1, c.a1);
        pc::joystick_button(1, 2, c.a2);
        pc::joystick_button(2, 1, c.b1);
        pc::joystick_button(2, 2, c.b2);
        // Stick 1 answers in bits 0x10 and 0x20, stick 2 in 0x40 and 0x80, set while pressed. With
        // only stick 2's second button down, mask 0xff gives 0x80: the low four bits stay clear.
        EXPECT_EQ(joystick_buttons(c.mask), c.result) << int{c.mask};
        EXPECT_EQ(joystick_bios_buttons(c.mask & 0xf0), c.result) << int{c.mask};
    }
}

TEST_F(joystick_test, axis_counts_grow_with_position_and_match_the_bios) {
    plug(1);
    plug(2);
    uint16_t last = 0;
    for (double p : {-1.0, -0.6, -0.2, 0.0, 0.2, 0.6, 1.0}) {
        pc::joystick_axes(1, p, p);
        // Stick 2's y runs opposite to the other three axes, so a read that mixes it up with one
        // of them shows except at p = 0.
        pc::joystick_axes(2, p, -p);
        uint16_t count = joystick_axis(joystick_1_x);
        EXPECT_GT(count, last) << p;
        last = count;
        EXPECT_EQ(joystick_axis(joystick_1_y), count);
        EXPECT_EQ(joystick_axis(joystick_2_x), count);
        EXPECT_EQ(joystick_bios_axis(joystick_1_x), count);
        EXPECT_EQ(joystick_bios_axis(joystick_1_y), count);
        EXPECT_EQ(joystick_bios_axis(joystick_2_x), count);
        EXPECT_EQ(joystick_bios_axis(joystick_2_y), joystick_axis(joystick_2_y));
    }
    EXPECT_GE(joystick_axis(joystick_1_x), 20);
    EXPECT_LE(joystick_axis(joystick_1_x), 1200);
    // 3 selects none of the four axes, which would all give a nonzero count here.
    EXPECT_EQ(joystick_bios_axis(3), 0);
}

TEST_F(joystick_test, an_absent_stick_reads_zero_after_every_read) {
    plug(2);
    pc::trace_start();
    EXPECT_EQ(joystick_axis(joystick_1_x), 0);
    pc::trace_stop();
    // The start write and 65536 reads.
    ASSERT_EQ(pc::traced_ports().size(), 65537u);
    EXPECT_TRUE(pc::traced_ports().front().write);
    EXPECT_EQ(joystick_axis(joystick_1_y), 0);
    EXPECT_EQ(joystick_bios_axis(joystick_1_x), 0);
    EXPECT_NE(joystick_axis(joystick_2_x), 0);
}

// The number of traced port accesses at the moment of each interrupt, taken before the handler's
// own read of port 0x60 can add to it.
std::vector<std::size_t> delivered_at;
void note_keyboard_interrupt() {
    delivered_at.push_back(pc::traced_ports().size());
    inp(0x60);
    pc::end_of_interrupt();
}

// A host that types a key while it is polled, the way a window host would.
class typing_host : public pc::host {
  public:
    bool typed = false;
    uint64_t now_ns() override { return clock_ns += 1'000'000; }
    void poll() override {
        if (!typed) {
            // Set before the byte goes in, so that a poll made from inside that call could not
            // type twice.
            typed = true;
            const uint8_t make = 0x39;
            pc::keyboard_bytes(&make, 1);
        }
    }

  private:
    uint64_t clock_ns = 0;
};

// At position 1.0 the read makes one start write and 1124 port reads, so the handler must find at
// least 1125 accesses traced. A smaller number would mean that it broke into the counting loop.
// Interrupts must be on again afterwards.
TEST(joystick_axis_test, a_key_typed_during_the_timed_read_waits_for_its_end) {
    typing_host typist;
    pc::power_on(&typist);
    pc::joystick_connect(1, true);
    pc::joystick_axes(1, 1.0, 1.0);
    delivered_at.clear();
    pc::set_vector(9, routine_address(note_keyboard_interrupt));
    pc::trace_start();
    uint16_t count = joystick_axis(joystick_1_x);
    pc::trace_stop();
    EXPECT_EQ(count, 1124);
    ASSERT_TRUE(typist.typed);
    ASSERT_EQ(delivered_at.size(), 1u);
    // The write and every read of the timed read came before the interrupt.
    EXPECT_GE(delivered_at[0], 1u + count);
    EXPECT_TRUE(interrupts_enabled());
}

TEST_F(joystick_test, presence_is_the_sum_of_the_bios_readings) {
    EXPECT_EQ(joystick_present(1), 0);
    EXPECT_EQ(joystick_present(2), 0);
    plug(1);
    pc::joystick_axes(1, -1.0, 1.0);
    EXPECT_EQ(joystick_present(1), 24 + 1124);
    EXPECT_EQ(joystick_present(2), 0);
    plug(2);
    EXPECT_EQ(joystick_present(7), 574 + 574);  // any other number asks stick B
}

struct swirl_case {
    const char* name;
    int16_t stick;
    std::vector<stick_step> steps;
    joystick_limits expected;
};

// GoogleTest finds this through the namespace of its argument and prints the case's name instead
// of its raw bytes.
void PrintTo(const swirl_case& c, std::ostream* os) {
    *os << c.name;
}

class swirl_test : public joystick_test, public ::testing::WithParamInterface<swirl_case> {};

TEST_P(swirl_test, records_extremes_and_rest_position) {
    const swirl_case& c = GetParam();
    plug(c.stick);
    host.stick = c.stick;
    host.steps = c.steps;
    host.start_script();
    joystick_limits& limits = c.stick == 1 ? joystick_1 : joystick_2;
    // Markers that no scripted position gives, so a calibration without samples is seen to leave
    // the centre alone.
    limits.center_x = 55;
    limits.center_y = 66;
    testing::internal::CaptureStdout();
    calibrate_joystick_swirl(c.stick);
    std::string out = testing::internal::GetCapturedStdout();
    std::string number = std::to_string(c.stick);
    EXPECT_EQ(out, "\nCalibrating Joystick #" + number +
                       ": Swirl stick then release and press fire"
                       "\nCalibration Complete...hit any key to continue.");
    EXPECT_EQ(limits.min_x, c.expected.min_x);
    EXPECT_EQ(limits.max_x, c.expected.max_x);
    EXPECT_EQ(limits.min_y, c.expected.min_y);
    EXPECT_EQ(limits.max_y, c.expected.max_y);
    EXPECT_EQ(limits.center_x, c.expected.center_x);
    EXPECT_EQ(limits.center_y, c.expected.center_y);
}

// The x counts are 574, 1124, 24 and 849, the y counts 574, 1124, 24 and 299. The extremes are
// therefore 24 and 1124, and the last position before fire, 849 and 299, becomes the centre.
const std::vector<stick_step> swirl_round = {{200, 0.0, 0.0, false},
                                             {200, 1.0, 1.0, false},
                                             {200, -1.0, -1.0, false},
                                             {200, 0.5, -0.5, false},
                                             {200, 0.5, -0.5, true}};
const std::vector<stick_step> held_still = {{200, 0.0, 0.0, false}, {200, 0.0, 0.0, true}};
// Each new position is a new maximum, so stick 2 never records a minimum and keeps the starting
// 10000, while stick 1 records 24.
const std::vector<stick_step> rising = {{200, -1.0, -1.0, false},
                                        {200, 0.0, 0.0, false},
                                        {200, 1.0, 1.0, false},
                                        {200, 1.0, 1.0, true}};
// Fire is down from the start, so no sample is taken: minimum 10000, maximum 0 and the centre
// markers all remain.
const std::vector<stick_step> fire_down = {{200, 1.0, -1.0, true}};
// The second button ends the swirl as well; were it not seen, the samples
// would go on to the far corner.
const std::vector<stick_step> second_button = {
    {200, 0.5, -0.5, 0}, {200, 0.5, -0.5, 2}, {200, 1.0, 1.0, 0}, {200, 1.0, 1.0, 3}};

// Expected limits run min x, max x, min y, max y, centre x, centre y. The second-button rows stop
// at 849 and 299; samples from the far corner would have brought in 1124.
INSTANTIATE_TEST_SUITE_P(
    both_sticks, swirl_test,
    ::testing::Values(
        swirl_case{"stick_1_round", 1, swirl_round, {24, 1124, 24, 1124, 849, 299}},
        swirl_case{"stick_2_round", 2, swirl_round, {24, 1124, 24, 1124, 849, 299}},
        // Stick 1 tests both extremes of every sample; stick 2 tests the
        // minimum only for a sample that is not a new maximum.
        swirl_case{"stick_1_held_still", 1, held_still, {574, 574, 574, 574, 574, 574}},
        swirl_case{"stick_2_held_still", 2, held_still, {10000, 574, 10000, 574, 574, 574}},
        swirl_case{"stick_1_rising", 1, rising, {24, 1124, 24, 1124, 1124, 1124}},
        swirl_case{"stick_2_rising", 2, rising, {10000, 1124, 10000, 1124, 1124, 1124}},
        swirl_case{"stick_1_fire_already_down", 1, fire_down, {10000, 0, 10000, 0, 55, 66}},
        swirl_case{"stick_2_fire_already_down", 2, fire_down, {10000, 0, 10000, 0, 55, 66}},
        swirl_case{"stick_1_second_button", 1, second_button, {849, 849, 299, 299, 849, 299}},
        swirl_case{"stick_2_second_button", 2, second_button, {10000, 849, 10000, 299, 849, 299}}),
    [](const ::testing::TestParamInfo<swirl_case>& p) { return std::string(p.param.name); });

TEST_F(joystick_test, swirl_of_another_stick_calibrates_nothing) {
    plug(1);
    // Distinct nonzero values make a stray write to max_x visible, as it must still be 2
    // afterwards.
    joystick_1 = {1, 2, 3, 4, 5, 6};
    testing::internal::CaptureStdout();
    calibrate_joystick_swirl(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nCalibration Complete...hit any key to continue.");
    EXPECT_EQ(joystick_1.max_x, 2);
    EXPECT_EQ(joystick_2.max_x, 0);
}

}  // namespace
