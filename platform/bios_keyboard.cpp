// The BIOS keyboard: the default vector-9 routine, which turns scan codes
// into the shift flags at 0040:0017 and key words (scan code high, character
// low, US layout) in the 16-word buffer of the BIOS data area, and the
// keyboard service int 16h that programs read them through. Keys typed at
// the terminal join the same buffer when a program looks for a key.

#include "platform/bios_keyboard.h"

#include <cstdint>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/pc_map.h"
#include "platform/ports.h"
#include "platform/ram.h"

namespace pc {
namespace {

// The BIOS data area's keyboard fields, as offsets from 0040:0000.
constexpr uint32_t flags_1 = 0x17;  // shift, Ctrl, Alt, locks on
constexpr uint32_t flags_2 = 0x18;  // left Ctrl and Alt, lock keys held
constexpr uint32_t buffer_head = 0x1a;
constexpr uint32_t buffer_tail = 0x1c;
constexpr uint32_t buffer_first = 0x1e;
constexpr uint32_t buffer_end = 0x3e;
constexpr uint32_t break_flag = 0x71;
constexpr uint32_t buffer_start_pointer = 0x80;
constexpr uint32_t buffer_end_pointer = 0x82;
constexpr uint32_t flags_3 = 0x96;  // prefix seen, right Ctrl and Alt

// flags_1
constexpr uint8_t right_shift = 0x01;
constexpr uint8_t left_shift = 0x02;
constexpr uint8_t ctrl_down = 0x04;
constexpr uint8_t alt_down = 0x08;
constexpr uint8_t scroll_lock_on = 0x10;
constexpr uint8_t num_lock_on = 0x20;
constexpr uint8_t caps_lock_on = 0x40;
constexpr uint8_t insert_on = 0x80;
// flags_2
constexpr uint8_t left_ctrl = 0x01;
constexpr uint8_t left_alt = 0x02;
// flags_3
constexpr uint8_t prefix_e1_seen = 0x01;
constexpr uint8_t prefix_e0_seen = 0x02;
constexpr uint8_t right_ctrl = 0x04;
constexpr uint8_t right_alt = 0x08;

constexpr uint8_t prefix_e0 = 0xe0;
constexpr uint8_t prefix_e1 = 0xe1;
constexpr uint8_t break_bit = 0x80;

constexpr uint8_t scan_ctrl = 0x1d;
constexpr uint8_t scan_left_shift = 0x2a;
constexpr uint8_t scan_right_shift = 0x36;
constexpr uint8_t scan_alt = 0x38;
constexpr uint8_t scan_caps_lock = 0x3a;
constexpr uint8_t scan_f1 = 0x3b;
constexpr uint8_t scan_f10 = 0x44;
constexpr uint8_t scan_num_lock = 0x45;
constexpr uint8_t scan_scroll_lock = 0x46;
constexpr uint8_t scan_keypad_first = 0x47;
constexpr uint8_t scan_keypad_last = 0x53;
constexpr uint8_t scan_insert = 0x52;
constexpr uint8_t scan_f11 = 0x57;
constexpr uint8_t scan_f12 = 0x58;
constexpr uint8_t scan_enter = 0x1c;
constexpr uint8_t scan_slash = 0x35;

constexpr uint16_t enter_key_word = 0x1c0d;

// Characters of the main block, scan codes 00h to 39h, unshifted and shifted.
constexpr uint8_t main_block_end = 0x3a;
constexpr char plain_chars[main_block_end] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7', '8', '9',  '0', '-', '=',  8,
    9,   'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p',  '[', ']', 13,   0,
    'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,   '\\', 'z',
    'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/', 0,   '*',  0,   ' '};
constexpr char shifted_chars[main_block_end] = {
    0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 8,
    0,   'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 13,  0,
    'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z',
    'X', 'C', 'V', 'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' '};

// The keypad, 47h to 53h: the digit or sign with Num Lock, and the key word
// with Ctrl held.
constexpr char keypad_chars[] = "789-456+1230.";
constexpr uint16_t keypad_ctrl_words[] = {0x7700, 0x8d00, 0x8400, 0x8e00, 0x7300, 0x8f00, 0x7400,
                                          0x9000, 0x7500, 0x9100, 0x7600, 0x9200, 0x9300};

struct keyboard_state {
    int e1_bytes_left = 0;  // bytes of a Pause sequence still to swallow
    bool announced = false;
};

keyboard_state state;

uint8_t& bda(uint32_t offset) {
    return ram()[bios_data_area + offset];
}

uint16_t bda_word(uint32_t offset) {
    return static_cast<uint16_t>(bda(offset) | bda(offset + 1) << 8);
}

void set_bda_word(uint32_t offset, uint16_t value) {
    bda(offset) = low_byte(value);
    bda(offset + 1) = high_byte(value);
}

uint16_t next_slot(uint16_t slot) {
    slot = static_cast<uint16_t>(slot + 2);
    return slot >= buffer_end ? static_cast<uint16_t>(buffer_first) : slot;
}

bool buffer_full() {
    return next_slot(bda_word(buffer_tail)) == bda_word(buffer_head);
}

bool buffer_empty() {
    return bda_word(buffer_tail) == bda_word(buffer_head);
}

// A full buffer drops the key, as the BIOS does (with a beep there).
bool store_key(uint16_t key_word) {
    uint16_t tail = bda_word(buffer_tail);
    if (buffer_full()) {
        return false;
    }
    set_bda_word(tail, key_word);
    set_bda_word(buffer_tail, next_slot(tail));
    return true;
}

uint16_t word_of(uint8_t scan, uint8_t character) {
    return make_word(scan, character);
}

uint16_t main_block_word(uint8_t scan, uint8_t flags) {
    char plain = plain_chars[scan];
    bool letter = plain >= 'a' && plain <= 'z';
    if (flags & alt_down) {
        if (scan >= 0x02 && scan <= 0x0d) {
            return word_of(static_cast<uint8_t>(scan + 0x76), 0);  // Alt+1 is 7800h
        }
        if (scan == 0x0f) {
            return 0xa500;
        }
        return scan == 0x39 ? 0x3920 : word_of(scan, 0);
    }
    if (flags & ctrl_down) {
        if (letter) {
            return word_of(scan, static_cast<uint8_t>(plain - 'a' + 1));
        }
        switch (plain) {
            case 27:
            case '[':
                return word_of(scan, 0x1b);
            case ']':
                return word_of(scan, 0x1d);
            case '\\':
                return word_of(scan, 0x1c);
            case '-':
                return word_of(scan, 0x1f);
            case '6':
                return word_of(scan, 0x1e);
            case '2':
                return word_of(scan, 0);
            case 8:
                return word_of(scan, 0x7f);
            case 13:
                return word_of(scan, 0x0a);
            case 9:
                return 0x9400;
            case ' ':
                return 0x3920;
            case '*':
                return 0x9600;
            default:
                return 0;  // no key word: the key is ignored
        }
    }
    bool shifted = (flags & (left_shift | right_shift)) != 0;
    if (letter && (flags & caps_lock_on)) {
        shifted = !shifted;
    }
    char c = shifted ? shifted_chars[scan] : plain;
    return word_of(scan, static_cast<uint8_t>(c));
}

uint16_t function_key_word(uint8_t scan, uint8_t flags) {
    if (scan == scan_f11 || scan == scan_f12) {
        uint8_t base = scan == scan_f11 ? 0x85 : 0x86;
        int column = (flags & alt_down) ? 3 : (flags & ctrl_down) ? 2 : (flags & 3) ? 1 : 0;
        return word_of(static_cast<uint8_t>(base + 2 * column), 0);
    }
    uint8_t offset = (flags & alt_down)    ? 0x2d
                     : (flags & ctrl_down) ? 0x23
                     : (flags & 3)         ? 0x19
                                           : 0;
    return word_of(static_cast<uint8_t>(scan + offset), 0);
}

// Keypad keys; `grey` for the separate cursor block, which sends the same
// codes after an E0h prefix and marks its key words with E0h.
uint16_t keypad_word(uint8_t scan, uint8_t flags, bool grey) {
    int i = scan - scan_keypad_first;
    bool sign = scan == 0x4a || scan == 0x4e;
    if (flags & alt_down) {
        if (grey) {
            return word_of(static_cast<uint8_t>(scan + 0x50), 0);
        }
        return sign ? word_of(scan, 0) : 0;
    }
    if (flags & ctrl_down) {
        return keypad_ctrl_words[i];
    }
    if (grey) {
        return word_of(scan, prefix_e0);
    }
    bool shifted = (flags & (left_shift | right_shift)) != 0;
    bool digits = sign || (((flags & num_lock_on) != 0) != shifted);
    return word_of(scan, digits ? static_cast<uint8_t>(keypad_chars[i]) : 0);
}

uint16_t grey_word(uint8_t scan, uint8_t flags) {
    if (scan == scan_enter) {
        return (flags & alt_down) ? 0xa600 : (flags & ctrl_down) ? 0xe00a : 0xe00d;
    }
    if (scan == scan_slash) {
        return (flags & alt_down) ? 0xa400 : (flags & ctrl_down) ? 0x9500 : 0xe02f;
    }
    if (scan >= scan_keypad_first && scan <= scan_keypad_last && scan != 0x4a && scan != 0x4c &&
        scan != 0x4e) {
        return keypad_word(scan, flags, true);
    }
    return 0;
}

uint16_t key_word_for(uint8_t scan, uint8_t flags, bool grey) {
    if (grey) {
        return grey_word(scan, flags);
    }
    if (scan < main_block_end) {
        return main_block_word(scan, flags);
    }
    if ((scan >= scan_f1 && scan <= scan_f10) || scan == scan_f11 || scan == scan_f12) {
        return function_key_word(scan, flags);
    }
    if (scan >= scan_keypad_first && scan <= scan_keypad_last) {
        return keypad_word(scan, flags, false);
    }
    return 0;
}

void update_either_flags() {
    uint8_t f = bda(flags_1) & static_cast<uint8_t>(~(ctrl_down | alt_down));
    if ((bda(flags_2) & left_ctrl) || (bda(flags_3) & right_ctrl)) {
        f |= ctrl_down;
    }
    if ((bda(flags_2) & left_alt) || (bda(flags_3) & right_alt)) {
        f |= alt_down;
    }
    bda(flags_1) = f;
}

void set_bit(uint32_t offset, uint8_t bit, bool on) {
    bda(offset) =
        on ? static_cast<uint8_t>(bda(offset) | bit) : static_cast<uint8_t>(bda(offset) & ~bit);
}

// Shift and lock keys; true when the code was one of them.
bool shift_key(uint8_t scan, bool released, bool grey) {
    switch (scan) {
        case scan_left_shift:
        case scan_right_shift:
            if (!grey) {  // E0h 2Ah and E0h 36h are the fake shifts of the grey keys
                set_bit(flags_1, scan == scan_left_shift ? left_shift : right_shift, !released);
            }
            return true;
        case scan_ctrl:
            set_bit(grey ? flags_3 : flags_2, grey ? right_ctrl : left_ctrl, !released);
            update_either_flags();
            return true;
        case scan_alt:
            set_bit(grey ? flags_3 : flags_2, grey ? right_alt : left_alt, !released);
            update_either_flags();
            return true;
        default:
            break;
    }
    // The lock keys toggle on their first make; the held bits in flags_2
    // (the same bit positions) keep typematic repeats from toggling again.
    uint8_t lock = scan == scan_caps_lock              ? caps_lock_on
                   : scan == scan_num_lock && !grey    ? num_lock_on
                   : scan == scan_scroll_lock && !grey ? scroll_lock_on
                                                       : 0;
    if (lock == 0 || (lock == scroll_lock_on && !released && (bda(flags_1) & ctrl_down))) {
        return false;  // Ctrl with Scroll Lock is Ctrl+Break
    }
    if (released) {
        set_bit(flags_2, lock, false);
    } else if (!(bda(flags_2) & lock)) {
        set_bit(flags_2, lock, true);
        bda(flags_1) ^= lock;
    }
    return true;
}

void control_break() {
    set_bda_word(buffer_head, static_cast<uint16_t>(buffer_first));
    set_bda_word(buffer_tail, static_cast<uint16_t>(buffer_first));
    bda(break_flag) |= 0x80;
    store_key(0);
}

void take_scan_code(uint8_t code) {
    if (state.e1_bytes_left > 0) {
        --state.e1_bytes_left;
        set_bit(flags_3, prefix_e1_seen, state.e1_bytes_left > 0);
        return;
    }
    if (code == prefix_e0) {
        set_bit(flags_3, prefix_e0_seen, true);
        return;
    }
    if (code == prefix_e1) {
        state.e1_bytes_left = 2;  // Pause: E1h 1Dh 45h E1h 9Dh C5h; we do not pause
        set_bit(flags_3, prefix_e1_seen, true);
        return;
    }
    bool grey = (bda(flags_3) & prefix_e0_seen) != 0;
    set_bit(flags_3, prefix_e0_seen, false);
    bool released = (code & break_bit) != 0;
    uint8_t scan = code & static_cast<uint8_t>(~break_bit);
    if (shift_key(scan, released, grey)) {
        return;
    }
    if (released) {
        if (scan == scan_insert) {
            set_bit(flags_2, insert_on, false);
        }
        return;
    }
    uint8_t flags = bda(flags_1);
    if (scan == scan_scroll_lock && (flags & ctrl_down)) {
        control_break();
        return;
    }
    uint16_t key_word = key_word_for(scan, flags, grey);
    if (scan == scan_insert && (key_word == 0x5200 || key_word == 0x52e0)) {
        if (!(bda(flags_2) & insert_on)) {
            set_bit(flags_2, insert_on, true);
            bda(flags_1) ^= insert_on;
        }
    }
    if (key_word != 0 && !store_key(key_word)) {
        front_end().keys_dropped();
    }
}

// The vector-9 routine: one scan code per interrupt.
void keyboard_interrupt() {
    uint8_t code = inp(keyboard_data_port);
    uint8_t control = inp(system_control_port);
    outp(system_control_port, static_cast<uint8_t>(control | 0x80));
    outp(system_control_port, control);
    take_scan_code(code);
    outp(pic_command_port, pic_end_of_interrupt);
}

// A character typed at the terminal as the key word the same key gives here.
uint16_t terminal_key_word(int key) {
    uint8_t c = static_cast<uint8_t>(key);
    if (c == '\n' || c == '\r') {
        return enter_key_word;
    }
    if (c == 0x7f) {
        return 0x0e08;  // a terminal's Backspace
    }
    for (uint8_t scan = 1; scan < main_block_end; ++scan) {
        if (plain_chars[scan] == c || shifted_chars[scan] == c) {
            return word_of(scan, c);
        }
        if (c >= 1 && c <= 26 && plain_chars[scan] == 'a' + c - 1) {
            return word_of(scan, c);
        }
    }
    return word_of(0, c);
}

void take_terminal_keys() {
    while (!buffer_full()) {
        int key = front_end().terminal_key();
        if (key < 0) {
            return;
        }
        store_key(terminal_key_word(key));
    }
}

uint16_t remove_key() {
    uint16_t head = bda_word(buffer_head);
    uint16_t key_word = bda_word(head);
    set_bda_word(buffer_head, next_slot(head));
    return key_word;
}

// The functions of int 16h before the enhanced keyboard know neither the
// E0h marks of the grey keys nor their scan codes.
uint16_t plain_key_word(uint16_t key_word) {
    if (high_byte(key_word) == prefix_e0) {
        return make_word(low_byte(key_word) == 0x2f ? scan_slash : scan_enter, low_byte(key_word));
    }
    if (low_byte(key_word) == prefix_e0 && high_byte(key_word) != 0) {
        return make_word(high_byte(key_word), 0);
    }
    return key_word;
}

void announce() {
    if (!state.announced) {
        state.announced = true;
        front_end().keyboard_taken();
    }
}

void set_zero(cpu_regs& regs, bool on) {
    regs.flags = on ? static_cast<uint16_t>(regs.flags | flag_zero)
                    : static_cast<uint16_t>(regs.flags & ~flag_zero);
}

void keyboard_bios(cpu_regs& regs) {
    announce();
    uint16_t key_word = 0;
    switch (high_byte(regs.ax)) {
        case 0x00:
            regs.ax = plain_key_word(bios_read_key());
            break;
        case 0x10:
            regs.ax = bios_read_key();
            break;
        case 0x01:
        case 0x11: {
            bool waiting = bios_key_waiting(key_word);
            set_zero(regs, !waiting);
            if (waiting) {
                regs.ax = high_byte(regs.ax) == 0x01 ? plain_key_word(key_word) : key_word;
            }
            break;
        }
        case 0x02:
            regs.ax = make_word(0, bda(flags_1));
            break;
        case 0x12: {
            uint8_t held = static_cast<uint8_t>((bda(flags_2) & 0x73) |
                                                (bda(flags_3) & (right_ctrl | right_alt)));
            regs.ax = make_word(held, bda(flags_1));
            break;
        }
        case 0x05:
            regs.ax = make_word(high_byte(regs.ax), store_key(regs.cx) ? 0 : 1);
            break;
        default:
            break;
    }
}

}  // namespace

namespace {

bool key_waiting_now(uint16_t& key_word) {
    take_terminal_keys();
    if (buffer_empty()) {
        return false;
    }
    key_word = bda_word(bda_word(buffer_head));
    return true;
}

}  // namespace

bool bios_key_waiting(uint16_t& key_word) {
    count_input_read();
    note_read(read_keyboard);
    return key_waiting_now(key_word);
}

uint16_t bios_read_key() {
    // Keys arrive through the keyboard interrupt, so it must be able to come
    // while we wait, as the BIOS enables interrupts here.
    bool interrupts_were_on = interrupts_enabled();
    if (!interrupts_were_on) {
        enable_interrupts();
    }
    uint16_t key_word = enter_key_word;
    // Once input has ended, bytes already queued still get their chance; a
    // vector-9 routine that never takes them cannot hold the read for ever.
    int rounds_after_end = 1024;
    count_input_read();
    for (bool first = true;; first = false) {
        note_read(read_keyboard);
        if (!first) {
            input_read_waits();
        }
        heavy_service_point();
        uint16_t waiting;
        if (key_waiting_now(waiting)) {
            key_word = remove_key();
            break;
        }
        if (front_end().input_ended()) {
            if (!keyboard_bytes_queued() || --rounds_after_end == 0) {
                break;  // nothing can come any more: Enter
            }
            continue;
        }
        // Waiting for someone to type: the host's time passes, and at
        // own_time the machine's clock stands still meanwhile.
        front_end().sleep_until_ns(front_end().now_ns() + 1'000'000);
    }
    if (!interrupts_were_on) {
        disable_interrupts();
    }
    return key_word;
}

bool program_keyboard_routine() {
    return get_vector(keyboard_vector) != bios_routine_address(keyboard_interrupt);
}

void install_bios_keyboard() {
    state = keyboard_state{};
    set_bda_word(buffer_head, static_cast<uint16_t>(buffer_first));
    set_bda_word(buffer_tail, static_cast<uint16_t>(buffer_first));
    set_bda_word(buffer_start_pointer, static_cast<uint16_t>(buffer_first));
    set_bda_word(buffer_end_pointer, static_cast<uint16_t>(buffer_end));
    set_vector(keyboard_vector, bios_routine_address(keyboard_interrupt));
    register_service(keyboard_service_vector, keyboard_bios);
}

}  // namespace pc
