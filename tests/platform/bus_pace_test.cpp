#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/device.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "tests/support/fake_host.h"

namespace {

constexpr uint64_t ms = 1'000'000;
constexpr uint64_t second = 1000 * ms;

// A host whose sleeps wake late, as a loaded desktop's or a browser's
// timers do, and which spends time of its own on every frame shown.
struct late_host : test::fake_host {
    uint64_t late_ns = 0;
    uint64_t work_ns = 0;
    std::vector<uint64_t> shown_ns;

    late_host() {
        on_frame = [this](uint32_t) {
            shown_ns.push_back(now);
            now += work_ns;
        };
    }
    void sleep_until_ns(uint64_t deadline_ns) override {
        fake_host::sleep_until_ns(deadline_ns);
        now += late_ns;
    }
};

class bus_pace_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on(&host);
        pc::set_speed(pc::speed::period);
        pc::vga().seq[pc::seq_memory_mode] = 0x0e;
    }
    void TearDown() override { pc::power_on(); }

    void show_frames(int count) {
        for (int i = 0; i < count; ++i) {
            far_fill(far_ptr{0xa000, 0}, static_cast<uint8_t>(i), 64000);
        }
    }
    double rate_over(std::size_t first, std::size_t last) const {
        return static_cast<double>(last - first) * 1e9 /
               static_cast<double>(host.shown_ns[last] - host.shown_ns[first]);
    }

    late_host host;
};

TEST_F(bus_pace_test, frame_copies_keep_seventy_a_second_when_sleeps_wake_late) {
    struct pace_case {
        uint64_t late_ns;
        uint64_t work_ns;
    };
    // On time; a desktop's usual lateness; a browser timer's 4 ms; most of a
    // frame late; late and busy with the host's own drawing.
    for (pace_case c : {pace_case{0, 0}, pace_case{7 * ms / 10, 0}, pace_case{4 * ms, 0},
                        pace_case{12 * ms, 0}, pace_case{4 * ms, 6 * ms}}) {
        SCOPED_TRACE(testing::Message() << "late " << c.late_ns << " ns, work " << c.work_ns);
        SetUp();
        host.shown_ns.clear();
        host.late_ns = c.late_ns;
        host.work_ns = c.work_ns;
        show_frames(701);
        ASSERT_EQ(host.shown_ns.size(), 701u);
        EXPECT_NEAR(rate_over(0, 700), 70.0, 0.35);
    }
}

TEST_F(bus_pace_test, a_long_stall_is_not_paid_back_in_a_burst) {
    show_frames(10);
    host.now += second / 5;
    show_frames(11);
    // The frames after the stall keep the period pace instead of racing
    // through the fifth of a second the program was away.
    EXPECT_NEAR(rate_over(10, 20), 70.0, 0.35);
    EXPECT_GE(host.shown_ns[10] - host.shown_ns[9], second / 5);
}

TEST_F(bus_pace_test, a_wait_for_the_retrace_is_no_time_to_catch_up_on) {
    // Each frame waits for the next retrace, then is copied in 1/70 s; the
    // copy ends as the following retrace begins, so every other one is met.
    constexpr uint64_t frame_ns = second / 70;
    host.late_ns = ms / 2;
    for (int i = 0; i < 141; ++i) {
        pc::idle_until_ns((host.now / frame_ns + 1) * frame_ns);
        far_fill(far_ptr{0xa000, 0}, static_cast<uint8_t>(i), 64000);
    }
    EXPECT_NEAR(rate_over(0, 140), 35.0, 0.35);
}

// A host that counts its sleeps, and says whether its sleep ends when input
// comes.
struct sleep_counting_host : test::fake_host {
    bool wakes_on_input = false;
    std::vector<uint64_t> sleeps_ns;

    void sleep_until_ns(uint64_t deadline_ns) override {
        sleeps_ns.push_back(deadline_ns - now);
        fake_host::sleep_until_ns(deadline_ns);
    }
    bool sleep_wakes_on_input() override { return wakes_on_input; }
};

TEST(bus_pace, a_host_whose_sleep_ends_on_input_sleeps_to_the_deadline_at_once) {
    struct sleep_case {
        bool wakes_on_input;
        std::size_t least_per_frame, most_per_frame;  // sleeps
        uint64_t longest_ns;
    };
    // A frame copy takes 1/70 s of the bus: in slices of a millisecond with
    // a poll after each, or in one sleep (two where the copy is split).
    for (sleep_case c : {sleep_case{false, 14, 16, ms}, sleep_case{true, 1, 2, second / 70}}) {
        SCOPED_TRACE(c.wakes_on_input ? "wakes on input" : "sleeps blind");
        sleep_counting_host host;
        host.wakes_on_input = c.wakes_on_input;
        pc::power_on(&host);
        pc::set_speed(pc::speed::period);
        pc::vga().seq[pc::seq_memory_mode] = 0x0e;
        constexpr int frames = 70;
        for (int i = 0; i < frames; ++i) {
            far_fill(far_ptr{0xa000, 0}, static_cast<uint8_t>(i), 64000);
        }
        int polls = host.polls;
        pc::power_on();
        EXPECT_GE(host.sleeps_ns.size(), c.least_per_frame * frames);
        EXPECT_LE(host.sleeps_ns.size(), c.most_per_frame * frames);
        EXPECT_LE(*std::max_element(host.sleeps_ns.begin(), host.sleeps_ns.end()), c.longest_ns);
        // The input is looked at after every sleep.
        EXPECT_GE(static_cast<std::size_t>(polls), host.sleeps_ns.size());
    }
}

TEST_F(bus_pace_test, the_bus_is_unpaced_at_full_speed) {
    pc::set_speed(pc::speed::max);
    uint64_t start = host.now;
    show_frames(100);
    EXPECT_EQ(host.now, start);
}

}  // namespace
