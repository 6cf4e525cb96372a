/*
 * Runs the palette fades, dissolves and wipes on an emulated VGA with a fake clock, then compares
 * palette registers, video memory and traced port accesses with worked-out results. The fixture
 * powers the machine on, sets the 320x200 mode and fills the screen and palette with known values,
 * so a test has only to set up what it varies. Effects block until they end, so their middle
 * states are seen through a callback that the fake host runs at each poll, and retraces are
 * counted afterwards from the port trace.
 */
#include "graphics/transitions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/screen.h"
#include "graphics/video_mode.h"
#include "input/clock.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "platform/vga.h"
#include "tests/support/fake_host.h"

namespace {

using rgb = std::array<uint8_t, 3>;

// A fake clock that moves 20 us at every reading, so that tick and retrace
// waits end after a few thousand readings; and a look at the screen now
// and then while an effect runs.
class watching_host : public test::fake_host {
  public:
    // Empty means no watching. Tests set it just before an effect and clear it right after,
    // because their lambdas refer to local variables that must not be used once they are gone.
    std::function<void()> on_poll;
    void poll() override {
        if (on_poll) {
            on_poll();
        }
    }
};

// Video memory is linear in this mode, 320 bytes to a line: (5, 1) is byte 325. The coordinates
// are not range-checked.
uint8_t screen(int x, int y) {
    return pc::vga().vram[static_cast<uint32_t>(y * 320 + x)];
}

bool line_is(int y, uint8_t colour) {
    for (int x = 0; x < 320; ++x) {
        if (screen(x, y) != colour) {
            return false;
        }
    }
    return true;
}

bool column_is(int x, uint8_t colour) {
    for (int y = 0; y < 200; ++y) {
        if (screen(x, y) != colour) {
            return false;
        }
    }
    return true;
}

// Retrace waits seen in the trace: reads of the input status register
// where the retrace bit went from clear to set.
int retrace_starts() {
    int starts = 0;
    // Starting as set keeps a trace that begins in the middle of a retrace from counting it.
    // Retrace bits 1, 1, 0, 0, 1 give one start, not two.
    bool was_set = true;
    for (const pc::port_access& a : pc::traced_ports()) {
        if (a.port == 0x3da && !a.write) {
            bool set = (a.value & 0x08) != 0;
            starts += set && !was_set;
            was_set = set;
        }
    }
    return starts;
}

// Gives every test the same start. The screen is filled with 9 because the effects write 0, so a
// pixel that was reached can be told from one that was not.
class transitions_test : public ::testing::Test {
  protected:
    watching_host host;
    void SetUp() override {
        host.step_ns = 20'000;
        pc::power_on(&host);
        set_video_mode(video_mode_320x200x256);
        fill_screen(9);
        // All components stay within the 0 to 63 of a palette register: register 100 becomes 36,
        // 27, 25. Registers 0 and 255 are not black, so a fade that wrongly blackened them would
        // show.
        for (int i = 0; i < 256; ++i) {
            pc::vga().dac[i] = rgb{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64),
                                   static_cast<uint8_t>(i / 4)};
        }
    }
    // Tests start the trace and leave it running; stopping it here also covers a test that a
    // failed ASSERT ends early.
    void TearDown() override { pc::trace_stop(); }
};

TEST_F(transitions_test, unknown_kinds_and_none_touch_nothing) {
    auto dac = pc::vga().dac;
    auto vram = pc::vga().vram;
    for (int16_t kind : {transition_none, int16_t{6}, int16_t{-1}, int16_t{-32768}}) {
        // Restarting the trace for each kind makes a failure name the kind that caused it.
        pc::trace_start();
        screen_transition(kind);
        EXPECT_TRUE(pc::traced_ports().empty()) << kind;
        EXPECT_TRUE(pc::traced_interrupts().empty()) << kind;
    }
    EXPECT_EQ(pc::vga().dac, dac);
    EXPECT_EQ(pc::vga().vram, vram);
}

TEST_F(transitions_test, fade_out_palette_blackens_all_but_0_and_255) {
    rgb first = pc::vga().dac[0];
    rgb last = pc::vga().dac[255];
    // Chosen so that the first pass shows both cases: 63 and 6 drop by 3 to 60 and 3, while 5 goes
    // straight to 0. The port checks at the end expect these three values.
    pc::vga().dac[1] = rgb{63, 6, 5};
    uint32_t start = get_clock_ticks();
    pc::trace_start();
    fade_out_palette();
    EXPECT_GE(get_clock_ticks() - start, 60u);  // 2 ticks after each of 30 passes
    EXPECT_EQ(pc::vga().dac[0], first);
    EXPECT_EQ(pc::vga().dac[255], last);
    for (int i = 1; i <= 254; ++i) {
        EXPECT_EQ(pc::vga().dac[i], (rgb{0, 0, 0})) << i;
    }
    // The masked pair: the pixel mask before every read and every write.
    const auto& ports = pc::traced_ports();
    // Must be an ASSERT, since the checks below index up to 9. Entries 0 and 1 set the mask and
    // the read index, 5 and 6 the mask and the write index, and 7 to 9 are the three components
    // written. Entries 2 to 4 are not compared.
    ASSERT_GE(ports.size(), 10u);
    EXPECT_EQ(ports[0], (pc::port_access{0x3c6, 0xff, true}));
    EXPECT_EQ(ports[1], (pc::port_access{0x3c7, 1, true}));
    EXPECT_EQ(ports[5], (pc::port_access{0x3c6, 0xff, true}));
    EXPECT_EQ(ports[6], (pc::port_access{0x3c8, 1, true}));
    EXPECT_EQ(ports[7], (pc::port_access{0x3c9, 60, true}));
    EXPECT_EQ(ports[8], (pc::port_access{0x3c9, 3, true}));
    EXPECT_EQ(ports[9], (pc::port_access{0x3c9, 0, true}));
}

// fade_in_palette moves every register from what it holds to the target in
// as many even steps as ticks, a tick apart, and ends on the target; with
// no ticks it programs the target at once.
TEST_F(transitions_test, fade_in_palette_comes_to_its_target_in_even_steps) {
    struct fade_case {
        const char* what;
        rgb from, to;
        int16_t ticks;
        std::vector<rgb> steps;  // register 7 as it changes
    };
    // The steps are proportional and rounded down. From black to 60, 30, 9 in 4 ticks, step 1 is
    // 60/4 = 15, 30/4 = 7, 9/4 = 2, and step 3 is 45, 22, 6. The last step is exactly the target,
    // so rounding leaves no remainder.
    const fade_case cases[] = {
        {"from black in 4",
         {0, 0, 0},
         {60, 30, 9},
         4,
         {{15, 7, 2}, {30, 15, 4}, {45, 22, 6}, {60, 30, 9}}},
        {"down in 3", {63, 3, 0}, {0, 0, 63}, 3, {{42, 2, 21}, {21, 1, 42}, {0, 0, 63}}},
        {"at once", {1, 2, 3}, {40, 50, 60}, 0, {{40, 50, 60}}},
        {"negative ticks: at once", {1, 2, 3}, {40, 50, 60}, -5, {{40, 50, 60}}},
    };
    for (const fade_case& c : cases) {
        SCOPED_TRACE(c.what);
        palette target{};
        for (int i = 0; i < 256; ++i) {
            pc::vga().dac[i] = c.from;
            target.colors[i] = rgb_color{c.to[0], c.to[1], c.to[2]};
        }
        // Gives the last register a target of its own, to prove that this fade programs 255 too,
        // unlike the fades out, which keep it.
        target.colors[255] = rgb_color{5, 6, 7};
        std::vector<rgb> seen;
        // Polls come far more often than steps, so a value is recorded only when it differs from
        // the last one. Each step then appears once, however long the wait after it.
        host.on_poll = [&] {
            if (seen.empty() || seen.back() != pc::vga().dac[7]) {
                seen.push_back(pc::vga().dac[7]);
            }
        };
        uint32_t start = get_clock_ticks();
        fade_in_palette(&target, c.ticks);
        host.on_poll = nullptr;
        // A change made after the last poll would be missed, so the final value is added here.
        // This also guarantees that the list is not empty when front() is called below.
        if (seen.empty() || seen.back() != pc::vga().dac[7]) {
            seen.push_back(pc::vga().dac[7]);
        }
        // Whether a poll saw the starting colour depends on timing, and it is not a step, so it is
        // dropped.
        if (seen.front() == c.from) {
            seen.erase(seen.begin());
        }
        EXPECT_EQ(seen, c.steps);
        EXPECT_GE(get_clock_ticks() - start, c.ticks > 0 ? static_cast<uint32_t>(c.ticks) : 0u);
        if (c.ticks <= 0) {
            // One tick is allowed because the clock moves at every reading and may cross a tick
            // boundary by itself.
            EXPECT_LE(get_clock_ticks() - start, 1u);
        }
        EXPECT_EQ(pc::vga().dac[0], c.to);
        EXPECT_EQ(pc::vga().dac[255], (rgb{5, 6, 7}));
    }
}

// 63 and 62 lose 60 and end at 3 and 2, but 61 ends at 0 instead of 1. Values that start small,
// such as 5 and 4, stop at 0 and do not wrap. Registers 0 and 255 are kept.
TEST_F(transitions_test, fade_to_black_leaves_3_of_63_and_2_of_62) {
    struct {
        int reg;
        rgb before, after;
    } cases[] = {
        {7, {63, 62, 61}, {3, 2, 0}},
        {100, {5, 4, 0}, {0, 0, 0}},
        {254, {63, 63, 63}, {3, 3, 3}},
    };
    for (const auto& c : cases) {
        pc::vga().dac[c.reg] = c.before;
    }
    rgb first = pc::vga().dac[0];
    rgb last = pc::vga().dac[255];
    uint32_t start = get_clock_ticks();
    screen_transition(transition_fade_black);
    EXPECT_GE(get_clock_ticks() - start, 20u);
    for (const auto& c : cases) {
        EXPECT_EQ(pc::vga().dac[c.reg], c.after) << c.reg;
    }
    EXPECT_EQ(pc::vga().dac[0], first);
    EXPECT_EQ(pc::vga().dac[255], last);
}

// Register 0 starts black, the longest way to white, and must arrive: this fade includes it and
// spares only 255.
TEST_F(transitions_test, fade_to_white_leaves_255) {
    pc::vga().dac[0] = rgb{0, 0, 0};
    pc::vga().dac[255] = rgb{1, 2, 3};
    uint32_t start = get_clock_ticks();
    screen_transition(transition_fade_white);
    EXPECT_GE(get_clock_ticks() - start, 20u);
    for (int i = 0; i <= 254; ++i) {
        EXPECT_EQ(pc::vga().dac[i], (rgb{63, 63, 63})) << i;
    }
    EXPECT_EQ(pc::vga().dac[255], (rgb{1, 2, 3}));
}

TEST_F(transitions_test, diagonal_dissolve_leaves_column_0_and_line_0) {
    diagonal_dissolve_screen();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(screen(x, y), x == 0 || y == 0 ? 9 : 0) << x << "," << y;
        }
    }
}

// Reseeding with 1 replays the numbers the effect drew, so the exact set of cleared pixels is
// known. The line comes from the first number of each pair and the column from the second;
// swapped, they would hit other pixels. The direct call and the transition kind must give the same
// result.
TEST_F(transitions_test, random_dots_take_the_line_from_the_first_number) {
    for (auto run : {std::function<void()>(dissolve_screen),
                     std::function<void()>([] { screen_transition(transition_random_dots); })}) {
        fill_screen(9);
        random_seed(1);
        run();
        random_seed(1);
        std::vector<bool> hit(64000);
        for (int i = 0; i < 300001; ++i) {
            int y = random_next() % 200;
            int x = random_next() % 320;
            hit[static_cast<std::size_t>(y * 320 + x)] = true;
        }
        int kept = 0;
        for (int i = 0; i < 64000; ++i) {
            ASSERT_EQ(pc::vga().vram[static_cast<uint32_t>(i)], hit[i] ? 0 : 9) << i;
            kept += !hit[i];
        }
        EXPECT_GT(kept, 0);  // some survive, as the dissolve is random
    }
}

// 200 lines in 50 retraces is 4 lines a step. After 49 steps 196 are black, and the 4 left must be
// the middle ones, 98 to 101.
TEST_F(transitions_test, row_wipe_takes_50_retraces_and_ends_with_lines_98_to_101) {
    bool seen_before_last_step = false;
    // This runs at every poll, so it stops at the first line that is not yet black. The flag stays
    // set once the state has been seen, as the last step then erases it.
    host.on_poll = [&] {
        bool rest_black = true;
        for (int y = 0; y < 200; ++y) {
            if ((y < 98 || y > 101) && !line_is(y, 0)) {
                rest_black = false;
                break;
            }
        }
        if (rest_black && line_is(98, 9) && line_is(99, 9) && line_is(100, 9) && line_is(101, 9)) {
            seen_before_last_step = true;
        }
    };
    pc::trace_start();
    screen_transition(transition_wipe_rows);
    host.on_poll = nullptr;
    EXPECT_EQ(retrace_starts(), 50);
    EXPECT_TRUE(seen_before_last_step);
    for (int y = 0; y < 200; ++y) {
        ASSERT_TRUE(line_is(y, 0)) << y;
    }
}

// The same check sideways: 320 columns in 80 retraces is 4 a step, which leaves 158 to 161 for the
// last one.
TEST_F(transitions_test, column_wipe_takes_80_retraces_and_ends_with_columns_158_to_161) {
    bool seen_before_last_step = false;
    host.on_poll = [&] {
        bool rest_black = true;
        for (int x = 0; x < 320; ++x) {
            if ((x < 158 || x > 161) && !column_is(x, 0)) {
                rest_black = false;
                break;
            }
        }
        if (rest_black && column_is(158, 9) && column_is(161, 9)) {
            seen_before_last_step = true;
        }
    };
    pc::trace_start();
    screen_transition(transition_wipe_columns);
    host.on_poll = nullptr;
    EXPECT_EQ(retrace_starts(), 80);
    EXPECT_TRUE(seen_before_last_step);
    for (int x = 0; x < 320; ++x) {
        ASSERT_TRUE(column_is(x, 0)) << x;
    }
}

}  // namespace
