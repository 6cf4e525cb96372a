/*
 * Turns calls into register values for the mouse driver's interrupt and copies the results out
 * through the caller's pointers. mouse_command goes straight to the driver, while
 * mouse_button_pressed first looks for one through DOS.
 */
#include "input/mouse.h"

#include "platform/interrupts.h"
#include "platform/pc_map.h"

namespace {

void store(int16_t* target, uint16_t value) {
    if (target != nullptr) {
        *target = static_cast<int16_t>(value);
    }
}

// A null source goes to the driver as 0, since the register needs some value.
uint16_t load(const int16_t* source) {
    return source != nullptr ? static_cast<uint16_t>(*source) : 0;
}

}  // namespace

int16_t mouse_command(int16_t command, int16_t* x, int16_t* y, int16_t* buttons) {
    cpu_regs in;
    cpu_regs out;
    in.ax = static_cast<uint16_t>(command);
    switch (command) {
        case mouse_reset:
            int86(mouse_vector, &in, &out);
            store(buttons, out.bx);
            // The cast turns the driver's FFFFh into -1.
            return static_cast<int16_t>(out.ax);
        case mouse_show:
        case mouse_hide:
            int86(mouse_vector, &in, &out);
            return 1;
        case mouse_position:
            int86(mouse_vector, &in, &out);
            store(x, out.cx);
            store(y, out.dx);
            store(buttons, out.bx);
            return 1;
        case mouse_motion:
            int86(mouse_vector, &in, &out);
            // The counts are signed: FFFBh is stored as -5, a move to the left.
            store(x, out.cx);
            store(y, out.dx);
            return 1;
        case mouse_sensitivity:
            in.bx = load(x);
            in.cx = load(y);
            in.dx = load(buttons);
            int86(mouse_vector, &in, &out);
            return 1;
        default:
            return command;
    }
}

int16_t mouse_button_pressed(int16_t button) {
    // Tested before the cast below, which would make -1 into button 65535.
    if (button < 0) {
        return 0;
    }
    // Without a driver the vector is null, as a program of the time checked
    // before calling it.
    cpu_regs regs;
    regs.ax = make_word(dos_get_vector, mouse_vector);
    int86(dos_vector, &regs, &regs);
    // DOS returns the vector in ES:BX, so it is null only when both are 0.
    if (regs.es == 0 && regs.bx == 0) {
        return 0;
    }
    constexpr uint16_t press_information = 0x05;
    regs.ax = press_information;
    // BX still holds the vector's offset and must be replaced; the driver takes the button number
    // in it and returns the press count there.
    regs.bx = static_cast<uint16_t>(button);
    int86(mouse_vector, &regs, &regs);
    return static_cast<int16_t>(regs.bx);
}
