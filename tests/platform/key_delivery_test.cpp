// When keys reach a program: a program of the usual shape (a control step
// that looks at what its keyboard routine took, then some work, then a
// frame shown) gets every byte the host was given, in order, before the
// first control step that starts a millisecond after it, at both speeds.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "tests/support/fake_host.h"
#include "tests/support/set_vector.h"

namespace {

constexpr uint8_t keyboard_vector = 9;
constexpr far_ptr bios_buffer_head{0x0040, 0x001a};
constexpr far_ptr bios_buffer_tail{0x0040, 0x001c};
constexpr uint64_t ms = 1'000'000;

std::vector<uint8_t> received;

void key_routine() {
    received.push_back(inp(0x60));
    outp(0x20, 0x20);
}

void take_keyboard() {
    test::set_vector_through_dos(keyboard_vector, key_routine);
}

class key_delivery_test : public ::testing::TestWithParam<pc::speed> {
  protected:
    void SetUp() override {
        received.clear();
        host.on_poll = nullptr;
        pc::power_on(&host);
        pc::set_speed(GetParam());
        cpu_regs regs;
        regs.ax = 0x0013;
        int86(0x10, &regs, &regs);
        take_keyboard();
    }
    void TearDown() override { pc::power_on(); }

    // The program's work between its control step and its frame: host
    // time passes without a single service point.
    void work(uint64_t ns) { host.now += ns; }
    void show_frame() { far_fill(far_ptr{0xa000, 0}, 0, 64000); }

    test::fake_host host;
};

// Right pressed and released, Left pressed: E0h-prefixed, seven bytes.
const std::vector<uint8_t> grey_keys = {0xe0, 0x4d, 0xe0, 0xcd, 0xe0, 0x4b, 0x1e};

TEST_P(key_delivery_test, keys_given_between_frames_are_in_before_the_next_control_step) {
    // Times after the first frame's start: in the work, just before the
    // frame is shown, in the pacing that follows, and a few frames on.
    for (uint64_t offset : {ms / 2, 2 * ms + ms / 2, 3 * ms + 100'000, 9 * ms, 40 * ms}) {
        SetUp();
        uint64_t start = host.now;
        uint64_t key_at = start + offset;
        bool given = false;
        host.on_poll = [&] {
            if (!given && host.now >= key_at) {
                given = true;
                pc::keyboard_bytes(grey_keys.data(), static_cast<int>(grey_keys.size()));
            }
        };
        bool checked = false;
        for (int frame = 0; frame < 30 && !checked; ++frame) {
            // The control step.
            if (host.now > key_at + ms) {
                EXPECT_EQ(received, grey_keys) << "key at +" << offset << " ns, frame " << frame;
                checked = true;
            }
            work(3 * ms);
            show_frame();
        }
        EXPECT_TRUE(checked) << offset;
    }
}

TEST_P(key_delivery_test, a_routine_takes_a_whole_burst_of_bytes_at_one_service_point) {
    std::vector<uint8_t> burst;
    for (int i = 0; i < 30; ++i) {
        burst.push_back(static_cast<uint8_t>(0x10 + i));
        burst.push_back(static_cast<uint8_t>(0x90 + i));
    }
    pc::keyboard_bytes(burst.data(), static_cast<int>(burst.size()));
    (void)inp(0x21);
    EXPECT_EQ(received, burst);
    EXPECT_EQ(host.keys_dropped_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(speeds, key_delivery_test,
                         ::testing::Values(pc::speed::period, pc::speed::max),
                         [](const auto& speed) {
                             return speed.param == pc::speed::period ? "period" : "max";
                         });

class keys_not_taken_test : public ::testing::Test {
  protected:
    void SetUp() override { pc::power_on(&host); }
    void TearDown() override { pc::power_on(); }
    int bios_keys_waiting() {
        return (peek_word(bios_buffer_tail) - peek_word(bios_buffer_head) + 32) % 32 / 2;
    }
    test::fake_host host;
};

TEST_F(keys_not_taken_test, the_bios_buffer_fills_with_15_keys_and_the_host_is_told) {
    for (int i = 0; i < 20; ++i) {
        const uint8_t tap[] = {0x1e, 0x9e};
        pc::keyboard_bytes(tap, 2);
        (void)inp(0x21);
    }
    EXPECT_EQ(bios_keys_waiting(), 15);
    EXPECT_EQ(host.keys_dropped_calls, 5);
}

TEST_F(keys_not_taken_test, with_interrupts_off_the_controller_keeps_64_bytes) {
    disable_interrupts();
    std::vector<uint8_t> bytes(70, 0x1e);
    pc::keyboard_bytes(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(host.keys_dropped_calls, 6);
    received.clear();
    take_keyboard();
    enable_interrupts();
    EXPECT_EQ(received.size(), 64u);
}

}  // namespace
