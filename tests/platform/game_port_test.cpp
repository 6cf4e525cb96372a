/*
 * Measures an emulated PC game port as a program would: a write starts the axis timers, and the
 * number of reads until an axis bit clears gives the stick's position. Sticks and buttons are set
 * through the pc calls, then read back from the raw port and through BIOS interrupt 15h. Time here
 * is counted in port reads, so an extra read after the write would shift the expected figures.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/device.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace {

constexpr uint16_t game_port = 0x201;

// Reads after a write, up to and including the first that shows `bit`
// clear; 0 when it has not cleared after `limit` reads.
int reads_until_clear(uint8_t bit, int limit = 100000) {
    // This write restarts the timers; a later test gets the same effect from 0xff.
    outp(game_port, 0);
    for (int n = 1; n <= limit; ++n) {
        if ((inp(game_port) & bit) == 0) {
            return n;
        }
    }
    return 0;
}

// AH is 84h and DX picks the answer: 0 gives the buttons in the high half of AL, 1 gives the four
// axis counts in AX, BX, CX and DX.
cpu_regs bios_joystick(uint16_t dx) {
    cpu_regs regs;
    regs.ax = 0x8400;
    regs.dx = dx;
    int86(0x15, &regs, &regs);
    return regs;
}

class game_port_test : public ::testing::Test {
  protected:
    void SetUp() override { pc::power_on(); }
};

TEST_F(game_port_test, axis_counts_grow_with_the_stick_position) {
    pc::joystick_connect(1, true);
    pc::joystick_connect(2, true);
    struct position {
        double p;
        int reads;
    };
    // The count is 574 + 550 * p with p held to -1..1: -0.5 gives 574 - 275 = 299, and 3.0 gives
    // 1124 like 1.0. Negating p mirrors the count round 574, hence 1148 - reads.
    const position table[] = {{-1.0, 24},  {-0.5, 299}, {0.0, 574}, {0.5, 849},
                              {1.0, 1124}, {-7.0, 24},  {3.0, 1124}};
    for (const position& c : table) {
        pc::joystick_axes(1, c.p, -c.p);
        pc::joystick_axes(2, -c.p, c.p);
        EXPECT_EQ(reads_until_clear(0x01), c.reads) << c.p;
        EXPECT_EQ(reads_until_clear(0x02), 1148 - c.reads) << c.p;
        EXPECT_EQ(reads_until_clear(0x04), 1148 - c.reads) << c.p;
        EXPECT_EQ(reads_until_clear(0x08), c.reads) << c.p;
    }
}

TEST_F(game_port_test, a_timer_stays_clear_until_the_next_write) {
    pc::joystick_connect(1, true);
    pc::joystick_axes(1, -1.0, 1.0);
    EXPECT_EQ(inp(game_port) & 0x0f, 0);  // never fired yet
    ASSERT_EQ(reads_until_clear(0x01), 24);
    // The second axis, at 1.0, needs 1124 reads, so these 2000 outlast both timers of stick 1.
    for (int i = 0; i < 2000; ++i) {
        inp(game_port);
    }
    EXPECT_EQ(inp(game_port) & 0x03, 0);
    outp(game_port, 0xff);
    EXPECT_EQ(inp(game_port) & 0x03, 0x03);
}

TEST_F(game_port_test, an_absent_stick_never_ends_its_timing) {
    pc::joystick_connect(1, true);
    EXPECT_EQ(reads_until_clear(0x04, 70000), 0);
    EXPECT_EQ(reads_until_clear(0x08, 70000), 0);
    EXPECT_EQ(reads_until_clear(0x01), 574);
    pc::joystick_connect(1, false);
    EXPECT_EQ(reads_until_clear(0x01, 70000), 0);
}

TEST_F(game_port_test, buttons_read_zero_while_pressed) {
    pc::joystick_connect(1, true);
    pc::joystick_connect(2, true);
    EXPECT_EQ(inp(game_port) & 0xf0, 0xf0);
    pc::joystick_button(1, 1, true);
    EXPECT_EQ(inp(game_port) & 0xf0, 0xe0);
    pc::joystick_button(1, 2, true);
    pc::joystick_button(2, 2, true);
    // Buttons 1 and 2 are bits 0x10 and 0x20 on stick 1, 0x40 and 0x80 on stick 2. Three are down,
    // which leaves only 0x40 set.
    EXPECT_EQ(inp(game_port) & 0xf0, 0x40);
    pc::joystick_button(1, 1, false);
    EXPECT_EQ(inp(game_port) & 0xf0, 0x50);
    pc::joystick_button(2, 3, true);  // no such button
    pc::joystick_button(3, 1, true);  // no such stick
    EXPECT_EQ(inp(game_port) & 0xf0, 0x50);
    pc::joystick_connect(2, false);  // unplugging releases its buttons
    EXPECT_EQ(inp(game_port) & 0xf0, 0xd0);
}

TEST_F(game_port_test, bios_service_agrees_with_the_port) {
    pc::joystick_connect(1, true);
    pc::joystick_axes(1, -1.0, 0.5);
    pc::joystick_button(1, 2, true);
    cpu_regs pos = bios_joystick(1);
    EXPECT_EQ(pos.flags & flag_carry, 0);
    EXPECT_EQ(pos.ax, reads_until_clear(0x01));
    EXPECT_EQ(pos.bx, reads_until_clear(0x02));
    EXPECT_EQ(pos.ax, 24);
    EXPECT_EQ(pos.bx, 849);
    EXPECT_EQ(pos.cx, 0);  // stick B is absent
    EXPECT_EQ(pos.dx, 0);
    cpu_regs sw = bios_joystick(0);
    EXPECT_EQ(sw.flags & flag_carry, 0);
    EXPECT_EQ(low_byte(sw.ax) & 0xf0, inp(game_port) & 0xf0);
    EXPECT_EQ(low_byte(sw.ax) & 0xf0, 0xd0);
}

TEST_F(game_port_test, bios_service_with_no_stick_reads_all_zero) {
    cpu_regs pos = bios_joystick(1);
    EXPECT_EQ(pos.flags & flag_carry, 0);
    // The OR is zero only if all four counts are.
    EXPECT_EQ(pos.ax | pos.bx | pos.cx | pos.dx, 0);
    EXPECT_EQ(low_byte(bios_joystick(0).ax), 0xf0);
}

TEST_F(game_port_test, bios_service_refuses_what_it_does_not_know) {
    cpu_regs bad = bios_joystick(2);
    EXPECT_NE(bad.flags & flag_carry, 0);
    EXPECT_EQ(high_byte(bad.ax), 0x86);
    cpu_regs other;
    other.ax = 0x8800;
    int86(0x15, &other, &other);
    EXPECT_NE(other.flags & flag_carry, 0);
}

int keyboard_interrupts = 0;
void count_keyboard_interrupt() {
    ++keyboard_interrupts;
    // Reading port 60h takes the byte, and the end of interrupt lets the controller deliver later
    // ones.
    inp(0x60);
    pc::end_of_interrupt();
}

TEST_F(game_port_test, no_interrupt_arrives_during_a_timed_read) {
    keyboard_interrupts = 0;
    pc::set_vector(9, routine_address(count_keyboard_interrupt));
    // With interrupts off the key stays pending through all 70000 reads, which find no stick and
    // so return 0. Enabling them delivers it at once, before the next line looks at the count.
    disable_interrupts();
    const uint8_t make = 0x1e;
    pc::keyboard_bytes(&make, 1);
    EXPECT_EQ(reads_until_clear(0x01, 70000), 0);
    EXPECT_EQ(keyboard_interrupts, 0);
    enable_interrupts();
    EXPECT_EQ(keyboard_interrupts, 1);
}

}  // namespace
