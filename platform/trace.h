#pragma once
// Watching the machine from tests: every port access and interrupt call the
// program makes, in order, while tracing is on; and a few ways to put the
// machine in a state that takes too long to reach by waiting.

#include <cstdint>
#include <vector>

#include "platform/interrupts.h"

namespace pc {

// One port read or write.
struct port_access {
    uint16_t port;  // the port's number
    uint8_t value;  // the byte read or written
    bool write;     // true for a write
    // The same access.
    bool operator==(const port_access&) const = default;
};

// One int86 call.
struct interrupt_call {
    uint8_t number;  // the interrupt
    cpu_regs in;     // the registers it was called with
};

// Empties both traces and starts recording.
void trace_start();
// Stops recording; the traces keep what they hold.
void trace_stop();
// The port accesses recorded, in order.
const std::vector<port_access>& traced_ports();
// The interrupt calls recorded, in order.
const std::vector<interrupt_call>& traced_interrupts();

// Set the BIOS tick counter (0040:006Ch) as of now; it goes on from there.
void set_bios_ticks(uint32_t ticks);
// Ticks in a day, after which the BIOS counter starts again at 0.
constexpr uint32_t ticks_per_day = 0x1800b0;

}  // namespace pc
