#pragma once
// Interrupts on the emulated PC: the general interrupt call into the BIOS,
// DOS and driver services, the interrupt vector table at 0000:0000, the
// program's own interrupt routines, and the interrupt flag.

#include <cstdint>

#include "platform/far_ptr.h"

// The register record of the general interrupt call. Flags hold carry in
// bit 0 and zero in bit 6, as the processor's flags register does.
struct cpu_regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;  // the general registers
    uint16_t ds = 0, es = 0;                                  // the segment registers
    uint16_t flags = 0;                                       // carry and zero, as they came back
};

constexpr uint16_t flag_carry = 0x0001;  // set by many services on failure
constexpr uint16_t flag_zero = 0x0040;   // set by the keyboard status calls when no key waits

// AL from AX, BL from BX and so on.
constexpr uint8_t low_byte(uint16_t w) {
    return static_cast<uint8_t>(w & 0xff);
}
// AH from AX, BH from BX and so on.
constexpr uint8_t high_byte(uint16_t w) {
    return static_cast<uint8_t>(w >> 8);
}
// The word of the two bytes, as AX of AH and AL.
constexpr uint16_t make_word(uint8_t high, uint8_t low) {
    return static_cast<uint16_t>(high << 8 | low);
}

// Issue software interrupt `number` with the registers of `in`; the registers
// as the service left them land in `out` (which may be `in`).
void int86(uint8_t number, const cpu_regs* in, cpu_regs* out);

// A routine of the program that runs at interrupt time, entered through a
// vector. routine_address gives it a far address to put in the vector table
// (the same routine always gets the same address).
using interrupt_routine = void (*)();
// The far address that stands for routine in the vector table.
far_ptr routine_address(interrupt_routine routine);

// Clears the interrupt flag (CLI): no keyboard interrupt is delivered until
// enable_interrupts.
void disable_interrupts();
// Sets the interrupt flag (STI); a pending interrupt comes at the next
// service point.
void enable_interrupts();
// Whether the interrupt flag is set.
bool interrupts_enabled();
