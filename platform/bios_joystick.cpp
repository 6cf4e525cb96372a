// The BIOS joystick service, int 15h function 84h: DX 0 reads the switches
// into AL bits 4-7 (0 while pressed, as at the port), DX 1 the four axis
// positions into AX, BX, CX and DX, on the same scale as a count of port
// reads, 0 for an axis with no stick. Any other DX, or any other function
// of int 15h, fails with carry set and AH 86h (not supported).

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/game_port.h"
#include "platform/pc_map.h"

namespace pc {
namespace {

constexpr uint8_t function_not_supported = 0x86;
constexpr uint16_t read_switches = 0;
constexpr uint16_t read_positions = 1;

void fail(cpu_regs& regs) {
    regs.ax = make_word(function_not_supported, low_byte(regs.ax));
    regs.flags = static_cast<uint16_t>(regs.flags | flag_carry);
}

void system_service(cpu_regs& regs) {
    if (high_byte(regs.ax) != joystick_function) {
        fail(regs);
        return;
    }
    count_input_read();
    note_read(read_game_port);
    if (regs.dx == read_switches) {
        regs.ax = game_port_switches();
    } else if (regs.dx == read_positions) {
        regs.ax = game_port_axis_count(0);
        regs.bx = game_port_axis_count(1);
        regs.cx = game_port_axis_count(2);
        regs.dx = game_port_axis_count(3);
    } else {
        fail(regs);
        return;
    }
    regs.flags = static_cast<uint16_t>(regs.flags & ~flag_carry);
}

}  // namespace

void install_bios_joystick() {
    register_service(system_vector, system_service);
}

}  // namespace pc
