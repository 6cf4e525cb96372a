/*
 * Feeds raw scan codes to the emulated PC and checks what the program's keyboard functions make of
 * them, both while their own handler holds vector 9 and while the BIOS routine does.
 * keyboard_sends queues the bytes and gives the machine chances to deliver them; the tests then
 * look at key_table and keys_active, or ask get_bios_key and get_shift_state. The table and the
 * count are shared by all tests, so the fixture zeroes the count before each one and takes the
 * handler out after it.
 */
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/device.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/trace.h"
#include "tests/support/fake_host.h"

namespace {

class keyboard_test : public ::testing::Test {
  protected:
    test::fake_host host;
    void SetUp() override {
        pc::power_on(&host);
        keys_active = 0;
    }
    void TearDown() override { remove_key_handler(); }

    // Bytes from the keyboard, each delivered through IRQ 1 to whatever
    // vector 9 names, at the service points of a program going about its
    // work.
    static void keyboard_sends(const std::vector<uint8_t>& bytes) {
        pc::keyboard_bytes(bytes.data(), static_cast<int>(bytes.size()));
        // The limit of 1000 turns a queue that never drains into a failed assertion instead of a
        // hang.
        for (int i = 0; i < 1000 && pc::keyboard_bytes_queued(); ++i) {
            inp(0x64);
        }
        // A fatal assertion leaves only this helper; the calling test carries on.
        ASSERT_FALSE(pc::keyboard_bytes_queued());
    }
};

TEST_F(keyboard_test, the_handler_counts_keys_by_its_rules) {
    struct counting_case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int> down;  // entries expected to be 1
    };
    // A break code is the make code plus 0x80. The 0xe0 prefix does not pick another entry, so
    // grey Left and keypad Left share 75. The down lists must be in ascending order, because the
    // table is scanned from 0: bytes {75, 72} give {72, 75}.
    const counting_case cases[] = {
        {"first make", {72}, {72}},
        {"typematic repeat", {72, 72, 72}, {72}},
        {"make then break", {72, 72 + 0x80}, {}},
        {"break without make", {72 + 0x80, 0x81}, {}},
        {"two keys at once", {75, 72}, {72, 75}},
        {"two keys, one released", {75, 72, 75 + 0x80}, {72}},
        {"grey Left and Up", {0xe0, 75, 0xe0, 72}, {72, 75}},
        {"grey Left pressed and released", {0xe0, 75, 0xe0, 75 + 0x80}, {}},
        {"grey key held with its keypad twin", {0xe0, 77, 77}, {77}},
        {"Pause sequence", {0xe1, 0x1d, 0x45, 0xe1, 0x9d, 0xc5}, {}},
        {"Esc", {1}, {1}},
    };
    for (const counting_case& c : cases) {
        // Installing clears only the table, and several cases end with a key still down, so the
        // count must be zeroed here.
        keys_active = 0;
        install_key_handler();
        keyboard_sends(c.bytes);
        std::vector<int> down;
        for (int k = 0; k < key_table_size; ++k) {
            EXPECT_TRUE(key_table[k] == 0 || key_table[k] == 1) << c.what;
            if (key_table[k] != 0) {
                down.push_back(k);
            }
        }
        EXPECT_EQ(down, c.down) << c.what;
        EXPECT_EQ(keys_active, static_cast<int16_t>(c.down.size())) << c.what;
        remove_key_handler();
    }
}

TEST_F(keyboard_test, the_handler_acknowledges_then_ends_the_interrupt) {
    install_key_handler();
    outp(0x61, 0x30);
    pc::trace_start();
    keyboard_sends({72});
    pc::trace_stop();
    std::vector<pc::port_access> seen;
    for (const pc::port_access& a : pc::traced_ports()) {
        // These reads are made by keyboard_sends, not by the handler.
        if (a.port != 0x64) {
            seen.push_back(a);
        }
    }
    // The third field is true for a write. Port 0x61 reads 0x30, is written with bits 7 and 1
    // added (0xb2), then with bit 7 dropped again (0x32). The write to port 0x20 must come last.
    const std::vector<pc::port_access> expected = {
        {0x60, 72, false},  {0x61, 0x30, false}, {0x61, 0xb2, true},
        {0x61, 0x32, true}, {0x20, 0x20, true},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(keyboard_test, install_clears_the_table_but_not_the_count) {
    key_table[30] = 1;
    keys_active = 5;
    install_key_handler();
    EXPECT_EQ(key_table[30], 0);
    EXPECT_EQ(keys_active, 5);
}

TEST_F(keyboard_test, while_installed_the_bios_sees_no_keys_and_after_removal_it_does) {
    far_ptr bios_routine = pc::get_vector(9);
    install_key_handler();
    EXPECT_EQ(old_key_vector, bios_routine);
    EXPECT_EQ(host.keyboard_taken_calls, 1);
    keyboard_sends({0x1e, 0x9e, 0x2a});
    EXPECT_EQ(get_bios_key(), 0);
    EXPECT_EQ(get_shift_state(0xff), 0);
    remove_key_handler();
    EXPECT_EQ(pc::get_vector(9), bios_routine);
    keyboard_sends({0x1e, 0x9e});
    // Lower case, because the Shift press sent earlier went to the handler and the BIOS never saw
    // it.
    EXPECT_EQ(get_bios_key(), 'a');
    EXPECT_EQ(get_bios_key(), 0);
}

TEST_F(keyboard_test, bios_keys_without_a_character_read_as_zero_and_are_removed) {
    keyboard_sends({0x3b, 0xbb, 0x30, 0xb0});  // F1, then b
    // F1 gives the same 0 as an empty buffer; only the next read shows that it was taken out.
    EXPECT_EQ(get_bios_key(), 0);
    EXPECT_EQ(get_bios_key(), 'b');
    keyboard_sends({0x1d, 0x46, 0xc6, 0x9d});  // Ctrl+Break
    EXPECT_EQ(get_bios_key(), 0xff);
}

TEST_F(keyboard_test, shift_state_is_the_bios_flags_under_the_mask) {
    keyboard_sends({0x2a, 0x1d, 0x3a, 0xba});  // left Shift and Ctrl held, Caps Lock on
    // 0x40 for Caps Lock, 0x04 for Ctrl and 0x02 for left Shift.
    EXPECT_EQ(get_shift_state(0xffff), 0x46);
    EXPECT_EQ(get_shift_state(0x04), 0x04);
    EXPECT_EQ(get_shift_state(0x01), 0x00);
}

}  // namespace
