/*
 * Checks tick reading, tick waits and timer programming against a simulated machine whose time is
 * a plain number in the fake host. A test sets the BIOS counter, moves host.now by hand or lets it
 * step with each clock reading, then looks at the counter or the elapsed periods. Waits for real
 * ticks need the stepping clock, or they would spin forever.
 */
#include "input/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/trace.h"
#include "tests/support/fake_host.h"

namespace {

// One timer period at the full count of 65536, about 54.9 ms.
constexpr double tick_ns = 65536.0 / 1193182.0 * 1e9;

class clock_test : public ::testing::Test {
  protected:
    test::fake_host host;
    void SetUp() override { pc::power_on(&host); }
    // The clock moves 1 ms with every reading from now on.
    void let_time_run() { host.step_ns = 1'000'000; }
    double ticks_since(uint64_t start_ns) const {
        return static_cast<double>(host.now - start_ns) / tick_ns;
    }
};

TEST_F(clock_test, clock_ticks_are_the_bios_counter) {
    pc::set_bios_ticks(123456);
    EXPECT_EQ(get_clock_ticks(), 123456u);
    // The cast drops the fraction of a nanosecond; the extra 1 puts the time just past the tenth
    // tick edge.
    host.now += static_cast<uint64_t>(10 * tick_ns) + 1;
    EXPECT_EQ(get_clock_ticks(), 123466u);
}

TEST_F(clock_test, a_wait_of_no_ticks_or_fewer_returns_after_one_look_at_the_clock) {
    // The clock stands still, so a wait that looked for a tick would never end.
    using wait = void (*)(int16_t);
    for (wait fn : {wait_ticks, wait_ticks_short}) {
        for (int n : {0, -1, -32768}) {
            int before = host.clock_reads;
            fn(static_cast<int16_t>(n));
            EXPECT_LE(host.clock_reads - before, 3) << n;
        }
    }
}

TEST_F(clock_test, waits_end_as_soon_as_the_counter_has_moved_far_enough) {
    using wait = void (*)(int16_t);
    struct wait_case {
        const char* what;
        wait fn;
        uint32_t start;
        int16_t n;
        uint32_t end;
    };
    // From 0xfffe, four ticks lead to 0x10002, where the low word has wrapped to 2. In the
    // midnight rows the counter drops to 0 after 2 ticks and the wait ends there, not after the 10
    // asked for.
    const wait_case cases[] = {
        {"32-bit, 4 ticks", wait_ticks, 1000, 4, 1004},
        {"16-bit, 4 ticks", wait_ticks_short, 1000, 4, 1004},
        {"32-bit across 65536", wait_ticks, 0xfffe, 4, 0x10002},
        {"16-bit across 65536", wait_ticks_short, 0xfffe, 4, 0x10002},
        {"32-bit, midnight reset", wait_ticks, pc::ticks_per_day - 2, 10, 0},
        {"16-bit, midnight reset", wait_ticks_short, pc::ticks_per_day - 2, 10, 0},
    };
    for (const wait_case& c : cases) {
        pc::power_on(&host);
        host.step_ns = 0;
        pc::set_bios_ticks(c.start);
        host.now += static_cast<uint64_t>(tick_ns / 2);  // called in the middle of a tick
        let_time_run();
        c.fn(c.n);
        host.step_ns = 0;
        EXPECT_EQ(get_clock_ticks(), c.end) << c.what;
    }
}

// Called 0.7 into a tick, the wait takes the remaining 0.3 and three whole periods, about 3.3.
TEST_F(clock_test, a_wait_of_4_ticks_lasts_between_3_and_4_tick_periods) {
    pc::set_bios_ticks(500);
    host.now += static_cast<uint64_t>(tick_ns * 0.7);
    uint64_t start = host.now;
    let_time_run();
    wait_ticks(4);
    double waited = ticks_since(start);
    EXPECT_GE(waited, 3.0);
    EXPECT_LE(waited, 4.0);
}

TEST_F(clock_test, program_timer_writes_the_control_byte_then_the_count) {
    pc::trace_start();
    program_timer(0x40, 0x2e9b);
    pc::trace_stop();
    const std::vector<pc::port_access> expected = {
        {0x43, 0x3c, true},
        {0x40, 0x9b, true},
        {0x40, 0x2e, true},
    };
    EXPECT_EQ(pc::traced_ports(), expected);
    // Channel 0 now runs at about 100 Hz, and the BIOS tick with it.
    pc::set_bios_ticks(0);
    // 0x2e9b is 11931, and 1193182 / 11931 gives 100.007 ticks in this second.
    host.now += 1'000'000'000;
    EXPECT_EQ(get_clock_ticks(), 100u);
}

}  // namespace
