// DOS, interrupt 21h: the console functions (character input with and
// without echo, character and string output) and the interrupt vector
// functions. Console output goes on the screen and to the host's standard
// output (console.cpp); console input is the BIOS keyboard, which takes the
// terminal's keys too.

#include <cstdint>

#include "platform/bios_keyboard.h"
#include "platform/console.h"
#include "platform/device.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/pc_map.h"
#include "platform/ram.h"

namespace pc {
namespace {

constexpr uint16_t bios_code_segment = 0xf000;

constexpr uint8_t string_end = '$';

struct dos_state {
    // A key without a character code is read as two characters: 0, then
    // its scan code.
    int pending_scan = -1;
};

dos_state state;

void put_character(uint8_t c) {
    console_put(c);
}

uint8_t read_character() {
    if (state.pending_scan >= 0) {
        auto scan = static_cast<uint8_t>(state.pending_scan);
        state.pending_scan = -1;
        return scan;
    }
    // Whatever the program printed last is the prompt for this key.
    console_flush();
    uint16_t key_word = bios_read_key();
    uint8_t c = low_byte(key_word);
    if (c == 0 || (c == 0xe0 && high_byte(key_word) != 0)) {
        state.pending_scan = high_byte(key_word);
        return 0;
    }
    return c;
}

void echo(uint8_t c) {
    // Enter echoes as a carriage return, as on the DOS console: the cursor
    // goes back to the start of the prompt's line and the program's next
    // "\n" moves on. Other control characters echo in caret form (Esc as
    // "^["), since a raw Esc would start an escape sequence on the host's
    // terminal and swallow what follows.
    bool shown_raw = c >= 0x20 || c == '\r' || c == '\b' || c == '\t';
    if (shown_raw) {
        put_character(c);
    } else {
        put_character('^');
        put_character(static_cast<uint8_t>(c + '@'));
    }
    console_flush();
}

void output_dollar_string(const cpu_regs& regs) {
    for (uint16_t i = 0; i < 0xffff; ++i) {
        uint8_t c = ram()[regs.ds * 16u + static_cast<uint16_t>(regs.dx + i)];
        if (c == string_end) {
            break;
        }
        put_character(c);
    }
}

void set_low(cpu_regs& regs, uint8_t value) {
    regs.ax = make_word(high_byte(regs.ax), value);
}

void dos_service(cpu_regs& regs) {
    switch (high_byte(regs.ax)) {
        case dos_input_with_echo: {
            uint8_t c = read_character();
            echo(c);
            set_low(regs, c);
            break;
        }
        case dos_input_raw:
        case dos_input_without_echo:
            set_low(regs, read_character());
            break;
        case dos_output_character:
            put_character(low_byte(regs.dx));
            break;
        case dos_output_string:
            output_dollar_string(regs);
            set_low(regs, string_end);
            break;
        case dos_input_status: {
            uint16_t key_word;
            bool waiting = state.pending_scan >= 0 || bios_key_waiting(key_word);
            set_low(regs, waiting ? 0xff : 0x00);
            break;
        }
        case dos_set_vector: {
            far_ptr address{regs.ds, regs.dx};
            set_vector(low_byte(regs.ax), address);
            if (low_byte(regs.ax) == keyboard_vector && address.segment != bios_code_segment) {
                front_end().keyboard_taken();
            }
            break;
        }
        case dos_get_vector: {
            far_ptr address = get_vector(low_byte(regs.ax));
            regs.es = address.segment;
            regs.bx = address.offset;
            break;
        }
        default:
            break;
    }
}

}  // namespace

void install_dos() {
    state = dos_state{};
    reset_files();
    register_service(dos_vector, dos_service);
}

}  // namespace pc
