// A program that spins on the tick counter, the retrace bit or the game
// port with nothing else to do makes the machine sleep until the value can
// change: few reads of the host's clock, the same values read, the same
// moment the wait ends. One that works between its reads never sleeps.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/trace.h"
#include "tests/support/fake_host.h"

namespace {

constexpr double tick_ns = 65536.0 / 1193182.0 * 1e9;
constexpr uint64_t frame_ns = 1'000'000'000 / 70;
constexpr far_ptr tick_counter{0x0040, 0x006c};
constexpr uint16_t input_status = 0x3da;
constexpr uint16_t game_port = 0x201;

// The waits as programs write them.
uint32_t get_clock_ticks() {
    return peek_dword(tick_counter);
}

// Returns whether the counter went up one at a time, as read.
bool wait_ticks(uint32_t n) {
    uint32_t start = get_clock_ticks();
    uint32_t last = start;
    bool one_at_a_time = true;
    for (uint32_t now = start; now - start < n; now = get_clock_ticks()) {
        one_at_a_time = one_at_a_time && (now == last || now == last + 1);
        last = now;
    }
    return one_at_a_time;
}

void wait_for_vertical_retrace() {
    while ((inp(input_status) & 0x08) != 0) {
    }
    while ((inp(input_status) & 0x08) == 0) {
    }
}

class spin_wait_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on(&host);
        // A read every 100 ns, as a spin on a real machine goes.
        host.step_ns = 100;
    }
    void TearDown() override { pc::power_on(); }
    test::fake_host host;
};

TEST_F(spin_wait_test, a_wait_of_40_ticks_sleeps_from_tick_to_tick) {
    pc::set_bios_ticks(1000);
    host.now += static_cast<uint64_t>(tick_ns / 3);
    uint64_t start = host.now;
    int reads = host.clock_reads;
    EXPECT_TRUE(wait_ticks(40));
    EXPECT_EQ(get_clock_ticks(), 1040u);
    // Spinning, 2.2 s would take 22 million reads of the clock; sleeping,
    // a few each millisecond, as the host is polled.
    EXPECT_LT(host.clock_reads - reads, static_cast<int>(40 * tick_ns / 1e6 * 4));
    // It ends on the tick: 39 and two thirds tick periods after the start.
    double waited = static_cast<double>(host.now - start) / tick_ns;
    EXPECT_GT(waited, 39.6);
    EXPECT_LT(waited, 39.7);
    // Each period asked the host for its input at least once a millisecond.
    EXPECT_GE(host.polls, static_cast<int>(39.6 * tick_ns / 1e6));
}

TEST_F(spin_wait_test, a_retrace_wait_sleeps_until_the_retrace_begins) {
    for (uint64_t into_frame : {uint64_t{200'000}, uint64_t{5'000'000}, frame_ns - 1000}) {
        host.now = 10 * frame_ns + into_frame;
        int reads = host.clock_reads;
        wait_for_vertical_retrace();
        EXPECT_LT(host.clock_reads - reads, 200) << into_frame;
        // Within a few reads of the start of the next frame's retrace (a
        // wait begun in a retrace waits for it to end first).
        uint64_t start = 11 * frame_ns;
        EXPECT_GE(host.now, start) << into_frame;
        EXPECT_LT(host.now, start + 10'000) << into_frame;
    }
}

TEST_F(spin_wait_test, a_wait_for_a_stick_button_sleeps_until_the_host_presses_it) {
    pc::joystick_connect(1, true);
    uint64_t press_at = host.now + 30'000'000;
    host.on_poll = [&] {
        if (host.now >= press_at) {
            pc::joystick_button(1, 1, true);
        }
    };
    int reads = host.clock_reads;
    int port_reads = 0;
    while ((inp(game_port) & 0x10) != 0) {
        ++port_reads;
    }
    EXPECT_GE(host.now, press_at);
    EXPECT_LT(host.now, press_at + 1'100'000);
    EXPECT_LT(port_reads, 30 * 50);
    EXPECT_LT(host.clock_reads - reads, 30 * 100);
}

TEST_F(spin_wait_test, reads_with_work_between_them_never_sleep) {
    struct work_case {
        const char* what;
        void (*read)();
    };
    const work_case cases[] = {
        {"tick counter", [] { (void)get_clock_ticks(); }},
        {"retrace bit", [] { (void)inp(input_status); }},
        {"game port", [] { (void)inp(game_port); }},
    };
    for (const work_case& c : cases) {
        pc::joystick_connect(1, true);
        uint64_t start = host.now;
        int reads = host.clock_reads;
        for (int i = 0; i < 10'000; ++i) {
            c.read();
            (void)inp(0x21);  // other work: another port between the reads
        }
        // Only the reads moved the clock: nobody slept.
        EXPECT_EQ(host.now - start, static_cast<uint64_t>(host.clock_reads - reads) * host.step_ns)
            << c.what;
    }
}

}  // namespace
