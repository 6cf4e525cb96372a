// The machine's own time: the clock advances with the emulated work alone
// (video memory over the bus, the game port's timing reads) and jumps over
// the program's waits, never sleeping; so a run reads the same ticks at the
// same points whatever the host's clock does, and the display refreshes 70
// times a second of that time.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/trace.h"
#include "tests/support/fake_host.h"

namespace {

constexpr double tick_ns = 65536.0 / 1193182.0 * 1e9;
constexpr uint64_t ms = 1'000'000;
constexpr uint64_t second = 1000 * ms;
constexpr far_ptr tick_counter{0x0040, 0x006c};
constexpr far_ptr screen{0xa000, 0};
constexpr uint16_t input_status = 0x3da;
constexpr uint16_t game_port = 0x201;
constexpr uint16_t timer_control = 0x43;
constexpr uint16_t counter_0 = 0x40;

// The waits as programs write them.
uint32_t ticks() {
    return peek_dword(tick_counter);
}

void wait_ticks(uint32_t n) {
    for (uint32_t start = ticks(); ticks() - start < n;) {
    }
}

void wait_for_vertical_retrace() {
    while ((inp(input_status) & 0x08) != 0) {
    }
    while ((inp(input_status) & 0x08) == 0) {
    }
}

uint16_t latched_count() {
    outp(timer_control, 0x00);
    uint8_t low = inp(counter_0);
    return static_cast<uint16_t>(inp(counter_0) << 8 | low);
}

void wait_for_the_count_to_change() {
    for (uint16_t first = latched_count(); latched_count() == first;) {
    }
}

void wait_for_button_1() {
    while ((inp(game_port) & 0x10) != 0) {
    }
}

// A palette write of all 256 registers: work of the program's own.
void write_palette(uint8_t level) {
    outp(0x3c8, 0);
    for (int i = 0; i < 3 * 256; ++i) {
        outp(0x3c9, level);
    }
}

class own_time_test : public ::testing::Test {
  protected:
    void SetUp() override { start(); }
    void TearDown() override { pc::power_on(); }
    void start() {
        host = test::fake_host{};
        pc::power_on(&host);
        pc::set_speed(pc::speed::own_time);
        cpu_regs regs;
        regs.ax = 0x0013;
        int86(0x10, &regs, &regs);
    }
    test::fake_host host;
};

TEST_F(own_time_test, starts_at_midnight_and_at_zero_on_every_power_on) {
    for (int run = 0; run < 2; ++run) {
        start();
        EXPECT_EQ(ticks(), 0u);
        EXPECT_EQ(pc::emulated_ns(), 0u);
        EXPECT_EQ(pc::refresh_count(), 0u);
        far_fill(screen, 1, 64000);
    }
}

TEST_F(own_time_test, the_clock_advances_with_the_bus_and_the_game_ports_timing_alone) {
    struct work_case {
        const char* what;
        std::function<void()> work;
        uint64_t ns;
    };
    const work_case cases[] = {
        {"70 frame copies",
         [] {
             for (int i = 0; i < 70; ++i)
                 far_fill(screen, 1, 64000);
         },
         second},
        {"a frame a byte at a time",
         [] {
             for (uint16_t i = 0; i < 64000; ++i)
                 poke_byte(far_add(screen, i), 2);
         },
         64000 * second / (70 * 64000)},
        {"palettes, memory and interrupt calls",
         [] {
             for (int i = 0; i < 100; ++i) {
                 write_palette(static_cast<uint8_t>(i));
                 far_fill(far_ptr{0x2000, 0}, 3, 64000);
                 cpu_regs regs;
                 regs.ax = 0x0100;
                 int86(0x16, &regs, &regs);
             }
         },
         0},
        // At the centre the timers run for 573 reads, the 574th shows them
        // ended: a microsecond each.
        {"a stick's position timed at the port",
         [] {
             outp(game_port, 0);
             while ((inp(game_port) & 0x01) != 0) {
             }
         },
         573 * 1000},
    };
    for (const work_case& c : cases) {
        start();
        pc::joystick_connect(1, true);
        pc::joystick_connect(2, true);
        uint64_t host_then = host.now;
        uint64_t before = pc::emulated_ns();
        c.work();
        EXPECT_EQ(pc::emulated_ns() - before, c.ns) << c.what;
        EXPECT_EQ(host.now, host_then) << c.what;
        EXPECT_EQ(host.sleeps, 0) << c.what;
    }
}

TEST_F(own_time_test, waits_end_at_the_moment_their_value_changes_without_sleeping) {
    struct wait_case {
        const char* what;
        void (*wait)();
        // When the wait, begun 20 ms in, ends on the machine's clock: from,
        // to.
        uint64_t earliest_ns;
        uint64_t latest_ns;
    };
    const auto tick_40 = static_cast<uint64_t>(40 * tick_ns);
    const wait_case cases[] = {
        {"40 ticks", [] { wait_ticks(40); }, tick_40, tick_40 + 2},
        {"the retrace", wait_for_vertical_retrace, 2 * pc::refresh_ns, 2 * pc::refresh_ns},
        // One pulse of the timer's 1.193182 MHz clock.
        {"the timer's count", wait_for_the_count_to_change, 20 * ms + 300, 20 * ms + 840},
        // Pressed by the host at the refresh a second in; the port is
        // looked at again a millisecond at a time.
        {"a stick's button", wait_for_button_1, second - 20, second + ms},
    };
    for (const wait_case& c : cases) {
        start();
        pc::joystick_connect(1, true);
        host.on_refresh = [](uint64_t count) {
            if (count >= 70) {
                pc::joystick_button(1, 1, true);
            }
        };
        // 20 ms in: inside the first tick, past the second refresh's retrace.
        far_fill(screen, 1, 89600);
        ASSERT_EQ(pc::emulated_ns(), 20 * ms);
        uint64_t host_then = host.now;
        c.wait();
        EXPECT_GE(pc::emulated_ns(), c.earliest_ns) << c.what;
        EXPECT_LE(pc::emulated_ns(), c.latest_ns) << c.what;
        EXPECT_EQ(host.now, host_then) << c.what;
        EXPECT_EQ(host.sleeps, 0) << c.what;
    }
}

// A program that fades by ticks and wipes by the retrace, as the toolkit's
// transitions do; what it reads, and when, on the machine's clock.
std::vector<uint64_t> fade_and_wipe() {
    std::vector<uint64_t> seen;
    for (int pass = 0; pass < 20; ++pass) {
        write_palette(static_cast<uint8_t>(60 - 3 * pass));
        wait_ticks(1);
        seen.push_back(ticks());
        seen.push_back(pc::emulated_ns());
    }
    for (int step = 0; step < 50; ++step) {
        wait_for_vertical_retrace();
        far_fill(far_add(screen, static_cast<uint16_t>(step * 1280)), 0, 1280);
        seen.push_back(inp(input_status));
        seen.push_back(pc::emulated_ns());
    }
    return seen;
}

TEST_F(own_time_test, a_run_reads_the_same_whatever_the_hosts_clock_does) {
    std::vector<uint64_t> still = fade_and_wipe();
    // A host whose clock races (a millisecond at every reading) and whose
    // polls come at every service point, as on a loaded machine.
    start();
    host.step_ns = ms;
    std::vector<uint64_t> racing = fade_and_wipe();
    EXPECT_EQ(racing, still);
    EXPECT_EQ(host.sleeps, 0);
    // 20 ticks, then 50 refreshes, each wait ending where its value changed
    // and each 1280-byte line taking its time on the bus.
    ASSERT_EQ(still.size(), 140u);
    EXPECT_EQ(still[38], 20u);
    EXPECT_NEAR(static_cast<double>(still[39]), 20 * tick_ns, 2);
    EXPECT_EQ(still.back(),
              (still[39] / pc::refresh_ns + 50) * pc::refresh_ns + 1280 * second / (70 * 64000));
}

TEST_F(own_time_test, the_display_refreshes_seventy_times_a_second_with_what_was_written) {
    std::vector<uint64_t> counts;
    std::vector<uint8_t> shown;
    auto picture = std::make_unique<pc::picture>();
    host.on_refresh = [&](uint64_t count) {
        counts.push_back(count);
        pc::snapshot(*picture);
        shown.push_back(picture->pixels[0]);
    };
    // Each full frame takes a refresh over the bus: every refresh comes,
    // showing the frame just copied.
    for (int i = 1; i <= 140; ++i) {
        far_fill(screen, static_cast<uint8_t>(i), 64000);
    }
    ASSERT_EQ(counts.size(), 140u);
    for (uint64_t i = 0; i < 140; ++i) {
        EXPECT_EQ(counts[i], i + 1);
        EXPECT_EQ(shown[i], i + 1);
    }
    // A colour changed before a wait shows from the next refresh on; the
    // wait, jumping from tick to tick over 3 or 4 refreshes each time,
    // reports the first and the last of each jump, the one where the
    // clock is at its end.
    counts.clear();
    shown.clear();
    outp(0x3c8, 0);
    outp(0x3c9, 63);
    outp(0x3c9, 0);
    outp(0x3c9, 0);
    uint64_t changed_at = pc::emulated_ns();
    std::vector<uint8_t> reds;
    host.on_refresh = [&](uint64_t count) {
        counts.push_back(count);
        pc::snapshot(*picture);
        reds.push_back(picture->palette[0][0]);
    };
    wait_ticks(40);
    ASSERT_EQ(counts.size(), 80u);
    EXPECT_EQ(counts.front(), changed_at / pc::refresh_ns + 1);
    EXPECT_EQ(reds.front(), 63);
    for (std::size_t i = 1; i < counts.size(); ++i) {
        // From the first of a jump to its last, then on to the next jump's
        // first, the refresh after.
        uint64_t gap = counts[i] - counts[i - 1];
        EXPECT_TRUE(i % 2 == 0 ? gap == 1 : gap >= 1 && gap <= 3) << i << ": " << gap;
    }
    EXPECT_EQ(counts.back(), pc::emulated_ns() / pc::refresh_ns);
    EXPECT_EQ(pc::refresh_count(), counts.back());
}

TEST_F(own_time_test, a_console_read_waiting_for_a_key_stops_the_clock) {
    host.ended = false;
    int polls_before_key = 30;
    host.on_poll = [&] {
        if (--polls_before_key == 0) {
            host.terminal.push_back('y');
        }
    };
    far_fill(screen, 1, 64000);
    uint64_t before = pc::emulated_ns();
    uint64_t host_then = host.now;
    cpu_regs regs;
    regs.ax = 0x0800;  // DOS character input without echo
    int86(0x21, &regs, &regs);
    EXPECT_EQ(regs.ax & 0xff, 'y');
    // The host's time passed while someone typed; the machine's did not.
    EXPECT_GE(host.now - host_then, 25 * ms);
    EXPECT_EQ(pc::emulated_ns(), before);
}

TEST_F(own_time_test, recent_reads_name_what_the_program_waited_on) {
    pc::joystick_connect(1, true);
    outp(game_port, 0);
    (void)inp(game_port);
    EXPECT_EQ(pc::recent_reads(second), pc::read_game_port);
    wait_ticks(40);
    EXPECT_EQ(pc::recent_reads(second), pc::read_clock);
    EXPECT_EQ(pc::recent_reads(10 * second), pc::read_clock | pc::read_game_port);
    wait_for_vertical_retrace();
    EXPECT_EQ(pc::recent_reads(pc::refresh_ns), pc::read_retrace);
}

}  // namespace
