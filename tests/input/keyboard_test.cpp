/*
 * Feeds raw scan code bytes to the emulated PC and checks what they leave behind on two rival
 * paths. With the key handler installed, vector 9 leads to it, and the bytes show up in key_table,
 * keys_active and key_pressed. Without it they reach the BIOS routine and are read back with
 * get_bios_key and get_shift_state. The table and the count are globals that outlive a test, so
 * the order of reset, install, send and remove matters throughout.
 */
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "host/script/key_names.h"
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
        // Installing the handler leaves this count alone, so a value from an earlier test would
        // carry over if it were not cleared here.
        keys_active = 0;
    }
    // Runs after tests that removed the handler themselves or never installed it, so removal has
    // to be harmless when nothing is installed.
    void TearDown() override { remove_key_handler(); }

    // Bytes from the keyboard, each delivered through IRQ 1 to whatever
    // vector 9 names, at the service points of a program going about its
    // work.
    static void keyboard_sends(const std::vector<uint8_t>& bytes) {
        pc::keyboard_bytes(bytes.data(), static_cast<int>(bytes.size()));
        // The bound turns a queue that never drains into a failed assertion instead of a hang.
        // Reading the status port 0x64 gives the machine its chance to deliver, and leaves the
        // data port 0x60 to the interrupt routine.
        for (int i = 0; i < 1000 && pc::keyboard_bytes_queued(); ++i) {
            inp(0x64);
        }
        // A fatal failure here returns from this helper alone; the calling test goes on with its
        // own checks.
        ASSERT_FALSE(pc::keyboard_bytes_queued());
    }
};

TEST_F(keyboard_test, the_handler_counts_keys_by_its_rules) {
    struct counting_case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Listed in ascending order whatever the order of the presses, because the test gathers
        // them by walking the table upwards: bytes 75, 72 give {72, 75}.
        std::vector<int> down;  // entries expected to be 1
    };
    // A break code is the make code plus 0x80, so key 72 is released by 200. Grey keys send 0xe0
    // first and share the entry of their keypad twin: 0xe0, 77, 77 sets entry 77 once and counts
    // one key. A repeat must not raise the count, and a break for a key that is up must not lower
    // it.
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
        // Puts the BIOS vector back, so that the next case installs from the same starting point.
        remove_key_handler();
    }
}

TEST_F(keyboard_test, the_handler_acknowledges_then_ends_the_interrupt) {
    install_key_handler();
    // Gives port 0x61 a known value before the trace starts, so this write is not among the
    // accesses compared.
    outp(0x61, 0x30);
    pc::trace_start();
    keyboard_sends({72});
    pc::trace_stop();
    std::vector<pc::port_access> seen;
    for (const pc::port_access& a : pc::traced_ports()) {
        // The reads of 0x64 come from keyboard_sends, not from the handler.
        if (a.port != 0x64) {
            seen.push_back(a);
        }
    }
    // The last field is true for a write. The handler reads the scan code, then reads 0x30 from
    // port 0x61, writes it back with 0x82 set (0xb2), and again with bit 7 cleared (0x32); that
    // pulse acknowledges the byte. The end of interrupt, 0x20 to port 0x20, must come last.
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
    // Read before the install, which replaces it; the address is needed to check both the saved
    // vector and its return.
    far_ptr bios_routine = pc::get_vector(9);
    install_key_handler();
    EXPECT_EQ(old_key_vector, bios_routine);
    EXPECT_EQ(host.keyboard_taken_calls, 1);
    // An A tap, then left Shift pressed and left down. Neither the BIOS key queue nor its shift
    // flags may notice.
    keyboard_sends({0x1e, 0x9e, 0x2a});
    EXPECT_EQ(get_bios_key(), 0);
    EXPECT_EQ(get_shift_state(0xff), 0);
    remove_key_handler();
    EXPECT_EQ(pc::get_vector(9), bios_routine);
    keyboard_sends({0x1e, 0x9e});
    // A lower case letter, as the Shift make sent earlier went to the handler and never set the
    // BIOS flag.
    EXPECT_EQ(get_bios_key(), 'a');
    EXPECT_EQ(get_bios_key(), 0);
}

TEST_F(keyboard_test, bios_keys_without_a_character_read_as_zero_and_are_removed) {
    keyboard_sends({0x3b, 0xbb, 0x30, 0xb0});  // F1, then b
    // F1 has no character, so its 0 looks the same as an empty queue. The next call returning b
    // proves that F1 was taken out and does not block the keys behind it.
    EXPECT_EQ(get_bios_key(), 0);
    EXPECT_EQ(get_bios_key(), 'b');
    // Code 0x46 sent while Ctrl is down reads as 0xff, unlike the 0 of other keys without a
    // character.
    keyboard_sends({0x1d, 0x46, 0xc6, 0x9d});  // Ctrl+Break
    EXPECT_EQ(get_bios_key(), 0xff);
}

TEST_F(keyboard_test, shift_state_is_the_bios_flags_under_the_mask) {
    keyboard_sends({0x2a, 0x1d, 0x3a, 0xba});  // left Shift and Ctrl held, Caps Lock on
    // 0x46 is 0x40 for Caps Lock, 0x04 for Ctrl and 0x02 for left Shift. Caps Lock stays in the
    // flags after its key is released, while the other two last as long as the key is held.
    EXPECT_EQ(get_shift_state(0xffff), 0x46);
    EXPECT_EQ(get_shift_state(0x04), 0x04);
    // Bit 0 is the right Shift, which is up, so the held left Shift must not show under this mask.
    EXPECT_EQ(get_shift_state(0x01), 0x00);
}

// key_pressed counts the presses of a key between two asks: a tap that
// came and went between two frames is seen once, a held key's repeats are
// not presses, and asking forgets what was counted.
TEST_F(keyboard_test, key_pressed_counts_the_presses_since_it_was_last_asked) {
    struct press_case {
        const char* what;
        std::vector<uint8_t> bytes;
        int16_t up_presses;  // key_pressed(scan_up) after them
    };
    const press_case cases[] = {
        {"nothing", {}, 0},
        {"a tap", {72, 72 + 0x80}, 1},
        {"held, repeating", {72, 72, 72}, 1},
        {"two taps", {72, 72 + 0x80, 72, 72 + 0x80}, 2},
        {"the grey Up", {0xe0, 72, 0xe0, 72 + 0x80}, 1},
        {"a release alone", {72 + 0x80}, 0},
        {"another key", {75, 75 + 0x80}, 0},
    };
    for (const press_case& c : cases) {
        SCOPED_TRACE(c.what);
        install_key_handler();
        keyboard_sends(c.bytes);
        EXPECT_EQ(key_pressed(scan_up), c.up_presses);
        // The first ask took the count away, so a second one finds nothing, even where the key is
        // still held.
        EXPECT_EQ(key_pressed(scan_up), 0);
        remove_key_handler();
    }
    install_key_handler();
    // An Esc tap that is deliberately not asked about before the handler goes, so its count is
    // still pending at the next install.
    keyboard_sends({1, 1 + 0x80});
    remove_key_handler();
    install_key_handler();
    EXPECT_EQ(key_pressed(scan_esc), 0) << "installing forgets the presses before";
    // Codes with bit 7 set are no make codes; asking for one has to give 0.
    EXPECT_EQ(key_pressed(0x80), 0);
    EXPECT_EQ(key_pressed(0xff), 0);
}

// Every key of the keyboard has its scan code by name, the same code the
// host's script names give it, and every make code a key sends is named.
TEST_F(keyboard_test, every_key_has_its_scan_code_by_name) {
    struct named_code {
        uint8_t code;
        const char* script_name;  // the host's name of the key, or empty
    };
    const named_code names[] = {
        {scan_esc, "esc"},
        {scan_1, "1"},
        {scan_2, "2"},
        {scan_3, "3"},
        {scan_4, "4"},
        {scan_5, "5"},
        {scan_6, "6"},
        {scan_7, "7"},
        {scan_8, "8"},
        {scan_9, "9"},
        {scan_0, "0"},
        {scan_minus, "minus"},
        {scan_equals, "equals"},
        {scan_backspace, "backspace"},
        {scan_tab, "tab"},
        {scan_q, "q"},
        {scan_w, "w"},
        {scan_e, "e"},
        {scan_r, "r"},
        {scan_t, "t"},
        {scan_y, "y"},
        {scan_u, "u"},
        {scan_i, "i"},
        {scan_o, "o"},
        {scan_p, "p"},
        {scan_left_bracket, "lbracket"},
        {scan_right_bracket, "rbracket"},
        {scan_enter, "enter"},
        {scan_ctrl, "lctrl"},
        {scan_a, "a"},
        {scan_s, "s"},
        {scan_d, "d"},
        {scan_f, "f"},
        {scan_g, "g"},
        {scan_h, "h"},
        {scan_j, "j"},
        {scan_k, "k"},
        {scan_l, "l"},
        {scan_semicolon, "semicolon"},
        {scan_apostrophe, "apostrophe"},
        {scan_grave, "grave"},
        {scan_left_shift, "lshift"},
        {scan_backslash, "backslash"},
        {scan_z, "z"},
        {scan_x, "x"},
        {scan_c, "c"},
        {scan_v, "v"},
        {scan_b, "b"},
        {scan_n, "n"},
        {scan_m, "m"},
        {scan_comma, "comma"},
        {scan_period, "period"},
        {scan_slash, "slash"},
        {scan_right_shift, "rshift"},
        {scan_keypad_star, "kpmultiply"},
        {scan_alt, "lalt"},
        {scan_space, "space"},
        {scan_caps_lock, "capslock"},
        {scan_f1, "f1"},
        {scan_f2, "f2"},
        {scan_f3, "f3"},
        {scan_f4, "f4"},
        {scan_f5, "f5"},
        {scan_f6, "f6"},
        {scan_f7, "f7"},
        {scan_f8, "f8"},
        {scan_f9, "f9"},
        {scan_f10, "f10"},
        {scan_num_lock, "numlock"},
        {scan_scroll_lock, "scrolllock"},
        {scan_home, "home"},
        {scan_up, "up"},
        {scan_page_up, "pageup"},
        {scan_keypad_minus, "kpminus"},
        {scan_left, "left"},
        {scan_keypad_5, "kp5"},
        {scan_right, "right"},
        {scan_keypad_plus, "kpplus"},
        {scan_end, "end"},
        {scan_down, "down"},
        {scan_page_down, "pagedown"},
        {scan_insert, "insert"},
        {scan_delete, "delete"},
        {scan_sys_req, ""},
        {scan_backslash_102, "nonusbackslash"},
        {scan_f11, "f11"},
        {scan_f12, "f12"},
        {scan_left_windows, "lgui"},
        {scan_right_windows, "rgui"},
        {scan_menu, "menu"},
    };
    std::set<int> named;
    for (const named_code& n : names) {
        SCOPED_TRACE(n.script_name);
        // The insertion fails if two names share a code. The code is widened to int so that the
        // message prints a number and not a character.
        EXPECT_TRUE(named.insert(n.code).second) << "two names for " << int{n.code};
        // A key without a script name still counts towards the set of named codes; just the host
        // lookup is skipped.
        if (*n.script_name != '\0') {
            std::optional<host::pc_key> key = host::key_by_name(n.script_name);
            // Has to stop the test, because the next line reads through the optional.
            ASSERT_TRUE(key.has_value());
            EXPECT_EQ(key->make, n.code);
        }
    }
    // Every code from Esc to F12, but 55h, which no key sends, and the
    // three keys of the Windows keyboards.
    std::set<int> sent{0x5b, 0x5c, 0x5d};
    // 0x01 to 0x58 are 88 codes; less 0x55 and with the three already in the set, 90 remain.
    for (int code = 0x01; code <= 0x58; ++code) {
        if (code != 0x55) {
            sent.insert(code);
        }
    }
    // Equality catches both a sent code without a name and a name for a code that no key sends.
    EXPECT_EQ(named, sent);
}

}  // namespace
