// The keyboard controller: scan-code bytes from the keyboard wait in its
// queue; one at a time is latched in the output buffer (port 60h) and
// announced on IRQ 1, the next only once the interrupt controller has had
// the end-of-interrupt for the last. Port 61h is the system control port,
// whose bit 7 a handler pulses to acknowledge the byte; port 64h is the
// status, bit 0 set while a byte waits in the output buffer.

#include <deque>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/pc_map.h"

namespace pc {
namespace {

// The keyboard's own buffer, with the host's events behind it: room for a
// frame's worth of a busy script. A program that never takes its keys
// (interrupts off, IRQ 1 masked, a handler without end-of-interrupt) loses
// the newest, as a real keyboard beeps, and the host is told.
constexpr std::size_t queue_limit = 64;

struct controller {
    std::deque<uint8_t> queue;
    uint8_t output = 0;
    bool output_full = false;
    uint8_t control = 0;
};

controller kbc;

uint8_t read_port(uint16_t port) {
    switch (port) {
        case keyboard_data_port:
            kbc.output_full = false;
            return kbc.output;
        case system_control_port:
            return kbc.control;
        case keyboard_status_port:
            return kbc.output_full ? 0x1d : 0x1c;
        default:
            return 0xff;
    }
}

void write_port(uint16_t port, uint8_t value) {
    if (port == system_control_port) {
        kbc.control = value;
    }
}

}  // namespace

void keyboard_service() {
    if (kbc.queue.empty() || irq_pending(keyboard_irq) || irq_in_service()) {
        return;
    }
    kbc.output = kbc.queue.front();
    kbc.queue.pop_front();
    kbc.output_full = true;
    raise_irq(keyboard_irq);
}

bool keyboard_bytes_queued() {
    return !kbc.queue.empty() || irq_pending(keyboard_irq);
}

void install_keyboard_controller() {
    kbc = controller{};
    register_ports(keyboard_data_port, keyboard_data_port, read_port, write_port);
    register_ports(system_control_port, system_control_port, read_port, write_port);
    register_ports(keyboard_status_port, keyboard_status_port, read_port, write_port);
}

void keyboard_bytes(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (kbc.queue.size() < queue_limit) {
            kbc.queue.push_back(bytes[i]);
        } else {
            front_end().keys_dropped();
        }
    }
    request_attention();
}

}  // namespace pc
