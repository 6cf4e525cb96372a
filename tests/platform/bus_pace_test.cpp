#include <gtest/gtest.h>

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

TEST_F(bus_pace_test, the_bus_is_unpaced_at_full_speed) {
    pc::set_speed(pc::speed::max);
    uint64_t start = host.now;
    show_frames(100);
    EXPECT_EQ(host.now, start);
}

}  // namespace
