// The processor's side of interrupts: the vector table in low memory, the
// routines that vectors can name, the interrupt flag, the general interrupt
// call into the built-in services, and the delivery of hardware interrupts
// through the interrupt controller (one master, eight lines, vectors 8-15).

#include "platform/interrupts.h"

#include <array>
#include <cstddef>
#include <vector>

#include "platform/device.h"
#include "platform/memory.h"
#include "platform/pc_map.h"
#include "platform/ram.h"
#include "platform/tracing.h"

namespace pc {
namespace {

// Program routines get addresses in a code segment of their own, BIOS
// routines in the ROM segment; neither is backed by memory.
constexpr uint16_t program_code_segment = 0x0800;
constexpr uint16_t bios_code_segment = 0xf000;
constexpr uint16_t bios_code_first = 0xe000;

struct routine_table {
    std::vector<interrupt_routine> program;
    std::vector<interrupt_routine> bios;
};

routine_table& routines() {
    static routine_table t;
    return t;
}

std::array<interrupt_service, 256>& services() {
    static std::array<interrupt_service, 256> s{};
    return s;
}

struct interrupt_controller {
    uint8_t pending = 0;     // request register
    uint8_t in_service = 0;  // in-service register
    uint8_t mask = 0;        // lines masked off at port 21h
    bool read_in_service = false;
    bool delivering = false;
};

// The controller's ports: commands at 20h (end-of-interrupt, and which
// register a read of 20h gives), the mask at 21h.
constexpr uint8_t command_specific_eoi = 0x60;
constexpr uint8_t command_read_request = 0x0a;
constexpr uint8_t command_read_in_service = 0x0b;

interrupt_controller pic;
bool interrupt_flag = true;

far_ptr address_in(std::vector<interrupt_routine>& table, interrupt_routine r, uint16_t segment,
                   uint16_t first) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == r) {
            return far_ptr{segment, static_cast<uint16_t>(first + i * 16)};
        }
    }
    table.push_back(r);
    return far_ptr{segment, static_cast<uint16_t>(first + (table.size() - 1) * 16)};
}

interrupt_routine routine_at(far_ptr address) {
    auto lookup = [&](std::vector<interrupt_routine>& table, uint16_t segment,
                      uint16_t first) -> interrupt_routine {
        if (address.segment != segment || address.offset < first ||
            (address.offset - first) % 16 != 0) {
            return nullptr;
        }
        std::size_t i = (address.offset - first) / 16u;
        return i < table.size() ? table[i] : nullptr;
    };
    if (auto r = lookup(routines().program, program_code_segment, 0x0010)) {
        return r;
    }
    return lookup(routines().bios, bios_code_segment, bios_code_first);
}

uint8_t read_pic_port(uint16_t port) {
    if (port == pic_mask_port) {
        return pic.mask;
    }
    return pic.read_in_service ? pic.in_service : pic.pending;
}

void write_pic_port(uint16_t port, uint8_t value) {
    if (port == pic_mask_port) {
        pic.mask = value;
        request_attention();
    } else if (value == pic_end_of_interrupt) {
        end_of_interrupt();
    } else if ((value & 0xf8) == command_specific_eoi) {
        pic.in_service = static_cast<uint8_t>(pic.in_service & ~(1u << (value & 7)));
        request_attention();
    } else if (value == command_read_request || value == command_read_in_service) {
        pic.read_in_service = value == command_read_in_service;
    }
}

}  // namespace

void register_service(uint8_t vector, interrupt_service service) {
    services()[vector] = service;
}

far_ptr bios_routine_address(interrupt_routine routine) {
    return address_in(routines().bios, routine, bios_code_segment, bios_code_first);
}

bool call_routine(far_ptr address) {
    interrupt_routine r = routine_at(address);
    if (r == nullptr) {
        return false;
    }
    bool saved = interrupt_flag;
    interrupt_flag = false;
    r();
    interrupt_flag = saved;
    return true;
}

far_ptr get_vector(uint8_t number) {
    const uint8_t* v = ram().data() + number * 4u;
    return far_ptr{static_cast<uint16_t>(v[2] | v[3] << 8),
                   static_cast<uint16_t>(v[0] | v[1] << 8)};
}

void set_vector(uint8_t number, far_ptr address) {
    uint8_t* v = ram().data() + number * 4u;
    v[0] = low_byte(address.offset);
    v[1] = high_byte(address.offset);
    v[2] = low_byte(address.segment);
    v[3] = high_byte(address.segment);
}

void raise_irq(int line) {
    pic.pending = static_cast<uint8_t>(pic.pending | 1u << line);
    request_attention();
}

void end_of_interrupt() {
    // Non-specific: clears the highest-priority (lowest-numbered) line in service.
    for (int line = 0; line < 8; ++line) {
        if (pic.in_service & 1u << line) {
            pic.in_service = static_cast<uint8_t>(pic.in_service & ~(1u << line));
            break;
        }
    }
    request_attention();
}

bool irq_in_service() {
    return pic.in_service != 0;
}
bool irq_pending(int line) {
    return (pic.pending & 1u << line) != 0;
}

bool interrupt_waiting() {
    return (pic.pending & static_cast<uint8_t>(~pic.mask)) != 0;
}

// Deliver the pending hardware interrupt of the highest priority, if one can
// go in now. Interrupts never nest: nothing is delivered while a routine
// entered through an interrupt runs, nor while the controller still has a
// line in service. Returns whether one was delivered.
bool deliver_interrupt() {
    uint8_t requests = pic.pending & static_cast<uint8_t>(~pic.mask);
    if (requests == 0 || !interrupt_flag || pic.in_service != 0 || pic.delivering) {
        return false;
    }
    for (int line = 0; line < 8; ++line) {
        if (requests & 1u << line) {
            pic.pending = static_cast<uint8_t>(pic.pending & ~(1u << line));
            pic.in_service = static_cast<uint8_t>(pic.in_service | 1u << line);
            pic.delivering = true;
            if (!call_routine(get_vector(static_cast<uint8_t>(8 + line)))) {
                pic.in_service = static_cast<uint8_t>(pic.in_service & ~(1u << line));
            }
            pic.delivering = false;
            break;
        }
    }
    return true;
}

void reset_interrupts() {
    pic = interrupt_controller{};
    interrupt_flag = true;
    services().fill(nullptr);
    register_ports(pic_command_port, pic_mask_port, read_pic_port, write_pic_port);
    for (int v = 0; v < 256; ++v) {
        set_vector(static_cast<uint8_t>(v), far_null);
    }
}

}  // namespace pc

using namespace pc;

void int86(uint8_t number, const cpu_regs* in, cpu_regs* out) {
    heavy_service_point();
    cpu_regs regs = *in;
    if (tracing) {
        record_interrupt(interrupt_call{number, regs});
    }
    if (services()[number] != nullptr) {
        services()[number](regs);
    }
    *out = regs;
    // An interrupt the service made due (keys released when the program
    // took the keyboard) comes as the call returns, as after IRET.
    service_point();
}

far_ptr routine_address(interrupt_routine routine) {
    return address_in(routines().program, routine, program_code_segment, 0x0010);
}

void disable_interrupts() {
    service_point();
    interrupt_flag = false;
}

void enable_interrupts() {
    interrupt_flag = true;
    request_attention();
    service_point();
}

bool interrupts_enabled() {
    return interrupt_flag;
}
