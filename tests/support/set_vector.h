#pragma once
// A program's routine put in an interrupt vector as a program does it,
// through DOS (int 21h, function 25h), for tests whose routines take
// interrupts.

#include <cstdint>

#include "platform/interrupts.h"

namespace test {

inline void set_vector_through_dos(uint8_t vector, interrupt_routine routine) {
    far_ptr address = routine_address(routine);
    cpu_regs regs;
    regs.ax = make_word(0x25, vector);
    regs.ds = address.segment;
    regs.dx = address.offset;
    int86(0x21, &regs, &regs);
}

}  // namespace test
