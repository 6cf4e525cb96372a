/*
 * Sends scan codes to the emulated PC and reads back what its BIOS keyboard service, interrupt
 * 0x16, makes of them. A byte goes from the queue through IRQ 1 to the BIOS routine, which stores
 * a key word in a buffer or changes the shift flags; type waits until the queue is empty, and
 * keyboard_service then reads the buffer or the flags. The last tests bring keys in from the host
 * instead, during a wait or from its terminal, and check when the host is told that the keyboard
 * is in use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/device.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/trace.h"
#include "tests/support/fake_host.h"

namespace {

class bios_keyboard_test : public ::testing::Test {
  protected:
    test::fake_host host;
    void SetUp() override { pc::power_on(&host); }

    // Keys from the keyboard, each byte through IRQ 1 to the BIOS routine.
    static void type(std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> v(bytes);
        pc::keyboard_bytes(v.data(), static_cast<int>(v.size()));
        // Reading port 0x64 gives the machine a chance to deliver a byte. The loop is bounded so
        // that a stuck queue fails the assertion below rather than hanging.
        for (int i = 0; i < 1000 && pc::keyboard_bytes_queued(); ++i) {
            inp(0x64);
        }
        ASSERT_FALSE(pc::keyboard_bytes_queued());
    }
    static cpu_regs keyboard_service(uint8_t function) {
        cpu_regs regs;
        regs.ax = make_word(function, 0);
        int86(0x16, &regs, &regs);
        return regs;
    }
    // Every key word waiting, through the given read function.
    static std::vector<uint16_t> drain(uint8_t read_function = 0x00) {
        std::vector<uint16_t> words;
        // The function after each read function is its peek: 01h for 00h, 11h for 10h. The peek
        // sets the zero flag when nothing is waiting. It has to come first, because a read on an
        // empty buffer waits for a key.
        while ((keyboard_service(read_function + 1).flags & flag_zero) == 0) {
            words.push_back(keyboard_service(read_function).ax);
        }
        return words;
    }
};

using words = std::vector<uint16_t>;

TEST_F(bios_keyboard_test, scan_codes_become_key_words) {
    struct key_case {
        const char* what;
        std::vector<uint8_t> bytes;
        words plain;     // through functions 00h/01h
        words enhanced;  // through functions 10h/11h
    };
    // A key word holds the scan code in its high byte and the character in its low byte: 0x1e61 is
    // scan code 0x1e with 'a'. Keys without a character have 0 there, as Alt+a does in 0x1e00.
    // Grey keys differ by function: grey Up is 0x48e0 through the enhanced read and 0x4800 through
    // the plain one. Ctrl+Break discards the a typed before it and leaves one zero word. After
    // Pause, the a is still 0x1e61, not the 0x1e01 of Ctrl+a.
    const key_case cases[] = {
        {"a", {0x1e, 0x9e}, {0x1e61}, {0x1e61}},
        {"Shift+a", {0x2a, 0x1e, 0x9e, 0xaa}, {0x1e41}, {0x1e41}},
        {"Caps Lock a", {0x3a, 0xba, 0x1e}, {0x1e41}, {0x1e41}},
        {"Caps Lock Shift+a", {0x3a, 0xba, 0x36, 0x1e}, {0x1e61}, {0x1e61}},
        {"Ctrl+a", {0x1d, 0x1e}, {0x1e01}, {0x1e01}},
        {"Alt+a", {0x38, 0x1e}, {0x1e00}, {0x1e00}},
        {"Shift+1", {0x2a, 0x02}, {0x0221}, {0x0221}},
        {"Esc Enter space", {0x01, 0x1c, 0x39}, {0x011b, 0x1c0d, 0x3920}, {0x011b, 0x1c0d, 0x3920}},
        {"F1, Shift+F1, F12",
         {0x3b, 0x2a, 0x3b, 0xaa, 0x58},
         {0x3b00, 0x5400, 0x8600},
         {0x3b00, 0x5400, 0x8600}},
        {"keypad 8, Num Lock off", {0x48}, {0x4800}, {0x4800}},
        {"keypad 8, Num Lock on", {0x45, 0xc5, 0x48}, {0x4838}, {0x4838}},
        {"grey Up", {0xe0, 0x48, 0xe0, 0xc8}, {0x4800}, {0x48e0}},
        {"grey Up with Num Lock and fake shift",
         {0x45, 0xc5, 0xe0, 0x2a, 0xe0, 0x48},
         {0x4800},
         {0x48e0}},
        {"grey Enter", {0xe0, 0x1c}, {0x1c0d}, {0xe00d}},
        {"typematic repeat",
         {0x1e, 0x1e, 0x1e, 0x9e},
         {0x1e61, 0x1e61, 0x1e61},
         {0x1e61, 0x1e61, 0x1e61}},
        {"break without make", {0x9e, 0xaa}, {}, {}},
        {"Ctrl+Break", {0x1e, 0x1d, 0x46, 0xc6, 0x9d}, {0x0000}, {0x0000}},
        {"Pause is swallowed", {0xe1, 0x1d, 0x45, 0xe1, 0x9d, 0xc5, 0x1e}, {0x1e61}, {0x1e61}},
    };
    for (const key_case& c : cases) {
        for (bool enhanced : {false, true}) {
            // Lock and shift states outlast a case, and draining empties the buffer, so each pass
            // starts from a new power-on and sends its bytes again.
            pc::power_on(&host);
            pc::keyboard_bytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
            // The case's bytes are already queued; the empty list adds none and only waits for
            // them to be taken.
            type({});
            EXPECT_EQ(drain(enhanced ? 0x10 : 0x00), enhanced ? c.enhanced : c.plain)
                << c.what << (enhanced ? " (enhanced)" : "");
        }
    }
}

TEST_F(bios_keyboard_test, shift_flags_follow_the_keys) {
    struct flags_case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t flags;
    };
    // Shift, Ctrl and Alt bits last as long as the key is held, and the Ctrl bit stays while
    // either Ctrl is down. Lock and Insert bits outlast the release: Num Lock 0x20 and Scroll Lock
    // 0x10 together give 0x30.
    const flags_case cases[] = {
        {"left Shift", {0x2a}, 0x02},
        {"right Shift", {0x36}, 0x01},
        {"Shift released", {0x2a, 0xaa}, 0x00},
        {"left Ctrl", {0x1d}, 0x04},
        {"right Ctrl", {0xe0, 0x1d}, 0x04},
        {"both Ctrl, left released", {0x1d, 0xe0, 0x1d, 0x9d}, 0x04},
        {"Alt", {0x38}, 0x08},
        {"fake shift of a grey key", {0xe0, 0x2a}, 0x00},
        {"Caps Lock", {0x3a, 0xba}, 0x40},
        {"Caps Lock held and repeating", {0x3a, 0x3a, 0x3a}, 0x40},
        {"Caps Lock twice", {0x3a, 0xba, 0x3a, 0xba}, 0x00},
        {"Num Lock and Scroll Lock", {0x45, 0xc5, 0x46, 0xc6}, 0x30},
        {"Insert", {0x52, 0xd2}, 0x80},
    };
    for (const flags_case& c : cases) {
        pc::power_on(&host);
        pc::keyboard_bytes(c.bytes.data(), static_cast<int>(c.bytes.size()));
        type({});
        EXPECT_EQ(low_byte(keyboard_service(0x02).ax), c.flags) << c.what;
        // Programs may read the flags straight from the BIOS data area, so the byte there must
        // agree with the service.
        EXPECT_EQ(peek_byte(far_ptr{0x0040, 0x0017}), c.flags) << c.what;
    }
}

TEST_F(bios_keyboard_test, the_routine_acknowledges_each_byte_and_ends_the_interrupt) {
    pc::trace_start();
    type({0x1e});
    pc::trace_stop();
    // The scan code is read first, then bit 7 of port 0x61 is raised and lowered to acknowledge
    // it, and the write to port 0x20 ends the interrupt.
    std::vector<pc::port_access> expected = {
        {0x60, 0x1e, false}, {0x61, 0x00, false}, {0x61, 0x80, true},
        {0x61, 0x00, true},  {0x20, 0x20, true},
    };
    std::vector<pc::port_access> seen;
    for (const pc::port_access& a : pc::traced_ports()) {
        if (a.port != 0x64) {  // the test's own service points
            seen.push_back(a);
        }
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(bios_keyboard_test, a_full_buffer_keeps_fifteen_keys) {
    for (int i = 0; i < 20; ++i) {
        // Makes without breaks count as typematic repeats, so each one offers another key word; of
        // the 20, the last five are dropped.
        type({0x1e});
    }
    EXPECT_EQ(drain().size(), 15u);
}

TEST_F(bios_keyboard_test, key_waiting_leaves_the_key_in_the_buffer) {
    type({0x30});
    cpu_regs first = keyboard_service(0x01);
    EXPECT_EQ(first.flags & flag_zero, 0);
    EXPECT_EQ(first.ax, 0x3062);
    // Peeking twice gives the same word; only the read with function 00h removes it, after which
    // the zero flag is set.
    EXPECT_EQ(keyboard_service(0x01).ax, 0x3062);
    EXPECT_EQ(keyboard_service(0x00).ax, 0x3062);
    EXPECT_NE(keyboard_service(0x01).flags & flag_zero, 0);
}

TEST_F(bios_keyboard_test, a_wait_takes_keys_that_arrive_while_it_waits) {
    int polls = 0;
    struct typing_host : test::fake_host {
        int* polls;
        void poll() override {
            // The key arrives at the third poll, when the service is already waiting, so the read
            // can return only if the wait itself keeps polling and delivering bytes.
            if (++*polls == 3) {
                const uint8_t key[] = {0x2c, 0xac};
                pc::keyboard_bytes(key, 2);
            }
        }
    } typing;
    // poll writes through this pointer, so it must be set before the machine is given this host.
    typing.polls = &polls;
    // With the input not ended, the wait goes on instead of being answered with Enter.
    typing.ended = false;
    typing.step_ns = 100'000;
    pc::power_on(&typing);
    EXPECT_EQ(keyboard_service(0x00).ax, 0x2c7a);
    EXPECT_GE(polls, 3);
}

TEST_F(bios_keyboard_test, terminal_keys_join_the_buffer_and_an_ended_input_gives_enter) {
    // Terminal characters gain the scan code of the key that would type them: 'y' becomes 0x1579.
    // A newline becomes Enter, with character 0x0d. Once the input has ended, a read gives Enter,
    // so a waiting program does not hang.
    host.terminal = {'y', '\n', 3};
    EXPECT_EQ(keyboard_service(0x00).ax, 0x1579);
    EXPECT_EQ(keyboard_service(0x00).ax, 0x1c0d);
    EXPECT_EQ(keyboard_service(0x00).ax, 0x2e03);  // Ctrl+C
    EXPECT_EQ(keyboard_service(0x00).ax, 0x1c0d);  // nothing more can come
}

TEST_F(bios_keyboard_test, the_host_hears_once_that_the_keyboard_is_asked_for) {
    // Power-on alone does not count as asking for the keyboard.
    EXPECT_EQ(host.keyboard_taken_calls, 0);
    keyboard_service(0x01);
    keyboard_service(0x02);
    EXPECT_EQ(host.keyboard_taken_calls, 1);
}

}  // namespace
