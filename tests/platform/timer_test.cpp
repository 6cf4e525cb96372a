/*
 * Moves a fake clock by exact amounts and checks the BIOS tick count at 0040:006C and the count
 * read from counter 0. Counts are loaded through the ports, as a program would load them. The tick
 * tests then advance host.now and read the count from memory, with no interrupt raised by the test
 * in between.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/trace.h"
#include "tests/support/fake_host.h"

namespace {

constexpr uint16_t counter_0 = 0x40;
constexpr uint16_t timer_control = 0x43;
constexpr far_ptr tick_counter{0x0040, 0x006c};

class timer_test : public ::testing::Test {
  protected:
    test::fake_host host;
    void SetUp() override { pc::power_on(&host); }
    // The control byte announces a low byte and then a high byte, so the order matters: 11931 is
    // 2E9Bh and goes out as 9Bh, 2Eh.
    static void load_counter_0(uint16_t count) {
        outp(timer_control, 0x3c);
        outp(counter_0, static_cast<uint8_t>(count));
        outp(counter_0, static_cast<uint8_t>(count >> 8));
    }
};

TEST_F(timer_test, the_tick_rate_follows_counter_0) {
    struct rate {
        uint16_t count;
        uint32_t ticks_in_ten_seconds;
    };
    const rate rates[] = {
        {0, 182},       // 65536: the BIOS's own 18.2 a second
        {32768, 364},   // twice as fast
        {11931, 1000},  // 100 a second
    };
    for (const rate& r : rates) {
        load_counter_0(r.count);
        pc::set_bios_ticks(0);
        host.now += 10'000'000'000;
        EXPECT_EQ(peek_dword(tick_counter), r.ticks_in_ten_seconds) << r.count;
    }
}

TEST_F(timer_test, the_tick_count_goes_on_from_where_it_was_when_the_rate_changes) {
    pc::set_bios_ticks(1000);
    host.now += 1'000'000'000;  // 18.2 ticks at the BIOS rate
    load_counter_0(11931);
    host.now += 1'000'000'000;  // 100 more
    // 18.2 ticks at the old rate and 100.0 at the new make 118 whole ones on top of 1000.
    EXPECT_EQ(peek_dword(tick_counter), 1118u);
}

TEST_F(timer_test, a_count_is_loaded_only_when_its_high_byte_arrives) {
    outp(timer_control, 0x34);
    outp(counter_0, 0x9b);  // low byte of 11931; the rate is still the BIOS's
    pc::set_bios_ticks(0);
    host.now += 10'000'000'000;
    EXPECT_EQ(peek_dword(tick_counter), 182u);
    outp(counter_0, 0x2e);
    pc::set_bios_ticks(0);
    host.now += 1'000'000'000;
    EXPECT_EQ(peek_dword(tick_counter), 100u);
}

TEST_F(timer_test, the_tick_count_starts_again_each_midnight_however_long_between_reads) {
    struct day_case {
        uint16_t count;
        uint64_t ns;
        uint32_t ticks;
    };
    // A day is 1800B0h, or 1,573,040 ticks. Several may pass between reads: 49 hours give
    // 3,211,628 ticks, and taking off two days leaves 65,548.
    const day_case cases[] = {
        {0, 3600'000'000'000, 65543},                           // an hour
        {0, 49 * 3600'000'000'000ull, 3211628 - 2 * 0x1800b0},  // 49 hours
        {1, 3'000'000'000, 3 * 1193182 - 2 * 0x1800b0},         // 2.3 days of the fastest rate
    };
    for (const day_case& c : cases) {
        load_counter_0(c.count);
        pc::set_bios_ticks(0);
        host.now += c.ns;
        EXPECT_EQ(peek_dword(tick_counter), c.ticks) << c.ns;
    }
}

TEST_F(timer_test, a_latched_count_reads_back_low_byte_then_high_byte) {
    load_counter_0(1000);
    host.now += 100'000;  // 119.3 counts of the 1.193182 MHz clock
    outp(timer_control, 0x00);
    host.now += 100'000;  // the latch holds the count of the moment it was taken
    uint8_t low = inp(counter_0);
    uint8_t high = inp(counter_0);
    // The counter runs down from 1000, so the latch holds 881, or 0371h, read as 71h and then 03h.
    EXPECT_EQ(high << 8 | low, 1000 - 119);
}

}  // namespace
