/*
 * Points interrupt 9 at key_handler, which turns each scan code into changes to key_table,
 * keys_active and the press counts that key_pressed hands out and clears. install_key_handler must
 * run before remove_key_handler, which puts back the vector saved there. The last two functions
 * ask the BIOS service instead and touch none of this state.
 */
#include "input/keyboard.h"

#include <cstdint>

#include "platform/interrupts.h"
#include "platform/pc_map.h"
#include "platform/ports.h"

int16_t key_table[key_table_size];
int16_t keys_active = 0;
far_ptr old_key_vector = far_null;

namespace {

// Presses counted by key_handler for key_pressed, saturating.
int16_t presses[key_table_size];

constexpr uint8_t bios_read_key = 0x00;
constexpr uint8_t bios_key_waiting = 0x01;
constexpr uint8_t bios_shift_flags = 0x02;

// Acknowledge bit 7 of the system control port; bit 1 goes along with it.
constexpr uint8_t acknowledge_set = 0x82;
constexpr uint8_t acknowledge_clear = 0x7f;
constexpr uint8_t break_bit = 0x80;

void set_key_vector(far_ptr address) {
    cpu_regs regs;
    regs.ax = make_word(dos_set_vector, keyboard_vector);
    regs.ds = address.segment;
    regs.dx = address.offset;
    int86(dos_vector, &regs, &regs);
}

}  // namespace

void install_key_handler() {
    for (int16_t& entry : key_table) {
        entry = 0;
    }
    for (int16_t& count : presses) {
        count = 0;
    }
    cpu_regs regs;
    regs.ax = make_word(dos_get_vector, keyboard_vector);
    int86(dos_vector, &regs, &regs);
    // Saved before the new vector is set; a second install without a remove between would save
    // key_handler's own address.
    old_key_vector = far_ptr{regs.es, regs.bx};
    set_key_vector(routine_address(key_handler));
}

void remove_key_handler() {
    set_key_vector(old_key_vector);
}

void key_handler() {
    enable_interrupts();
    uint8_t code = inp(keyboard_data_port);
    // Bit 7 is raised and then dropped while bit 1 stays set: 30h goes out as B2h, then 32h.
    uint8_t control = static_cast<uint8_t>(inp(system_control_port) | acknowledge_set);
    outp(system_control_port, control);
    outp(system_control_port, control & acknowledge_clear);
    outp(pic_command_port, pic_end_of_interrupt);
    // The E0h and E1h prefixes take the break branch for entries 60h and
    // 61h, which no key makes, so they change nothing.
    if (code < break_bit) {
        // Only a change from 0 to 1 counts, so the repeats of a held key add nothing.
        if (key_table[code] == 0) {
            keys_active = static_cast<int16_t>(keys_active + 1);
            key_table[code] = 1;
            if (presses[code] < INT16_MAX) {
                ++presses[code];
            }
        }
    } else {
        // A break code is the make code plus 80h: 9Eh clears entry 1Eh.
        uint8_t key = code - break_bit;
        if (key_table[key] == 1) {
            keys_active = static_cast<int16_t>(keys_active - 1);
            key_table[key] = 0;
        }
    }
}

int16_t key_pressed(uint8_t code) {
    if (code >= key_table_size) {
        return 0;
    }
    int16_t count = presses[code];
    presses[code] = 0;
    return count;
}

uint8_t get_bios_key() {
    cpu_regs regs;
    // Function 01h only looks; function 00h would wait for a key, so it runs only once one is
    // there.
    regs.ax = make_word(bios_key_waiting, 0);
    int86(keyboard_service_vector, &regs, &regs);
    if (regs.flags & flag_zero) {
        return 0;
    }
    regs.ax = make_word(bios_read_key, 0);
    int86(keyboard_service_vector, &regs, &regs);
    // Key word 0 becomes FFFFh, whose low byte FFh differs from the 0 that means no key.
    uint16_t key_word = regs.ax == 0 ? 0xffff : regs.ax;  // Ctrl+Break
    return low_byte(key_word);
}

uint16_t get_shift_state(uint16_t mask) {
    cpu_regs regs;
    regs.ax = make_word(bios_shift_flags, 0);
    int86(keyboard_service_vector, &regs, &regs);
    return regs.ax & mask;
}
