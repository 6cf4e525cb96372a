// The programmable interval timer (8253/8254): the control port 43h and the
// counters' data ports 40h to 42h. Counter 0 drives the BIOS tick, so a new
// count loaded into it changes the tick rate; counters 1 and 2 keep what is
// written to them but drive nothing here. A count is read back through a
// latch command, taken from the machine's clock.

#include <array>
#include <cstdint>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/pc_map.h"

namespace pc {
namespace {

constexpr double timer_hz = 1193182.0;

// Access modes of the control byte, bits 4-5.
enum class access : uint8_t { latch = 0, low_only = 1, high_only = 2, low_then_high = 3 };

struct counter {
    access mode = access::low_then_high;
    uint16_t count = 0;  // 0 stands for 65536
    uint8_t low_written = 0;
    bool expect_high = false;
    uint16_t latched = 0;
    bool latch_full = false;
    bool read_high = false;
    uint64_t loaded_ns = 0;
};

std::array<counter, 3> counters;
// A program that latches and reads a count until it changes.
spin_watch latch_spin;

uint16_t current_count(const counter& c, uint64_t now) {
    uint32_t period = c.count == 0 ? 65536u : c.count;
    double elapsed = static_cast<double>(now - c.loaded_ns) * timer_hz / 1e9;
    uint32_t done = static_cast<uint32_t>(static_cast<uint64_t>(elapsed) % period);
    return static_cast<uint16_t>(period - done);
}

void load(int number, uint16_t count) {
    counter& c = counters[number];
    c.count = count;
    c.loaded_ns = clock_ns();
    if (number == 0) {
        set_timer_divisor(count);
    }
}

void write_control(uint8_t value) {
    int number = value >> 6;
    if (number == 3) {
        return;  // the 8254's read-back command; no program here uses it
    }
    counter& c = counters[number];
    auto mode = static_cast<access>((value >> 4) & 3);
    if (mode == access::latch) {
        note_read(read_clock);
        uint64_t now = clock_ns();
        c.latched = current_count(c, now);
        if (spinning(latch_spin, c.latched, now)) {
            // The count steps at every pulse of the timer's clock.
            idle_spin(latch_spin, now + static_cast<uint64_t>(1e9 / timer_hz) + 1);
            c.latched = current_count(c, clock_ns());
        }
        c.latch_full = true;
        c.read_high = false;
        return;
    }
    c.mode = mode;
    c.expect_high = false;
    c.read_high = false;
}

void write_data(uint16_t port, uint8_t value) {
    int number = port - timer_counter_0_port;
    counter& c = counters[number];
    switch (c.mode) {
        case access::low_only:
            load(number, value);
            break;
        case access::high_only:
            load(number, static_cast<uint16_t>(value << 8));
            break;
        default:
            if (!c.expect_high) {
                c.low_written = value;
                c.expect_high = true;
            } else {
                c.expect_high = false;
                load(number, static_cast<uint16_t>(value << 8 | c.low_written));
            }
            break;
    }
}

uint8_t read_data(uint16_t port) {
    counter& c = counters[port - timer_counter_0_port];
    uint16_t value = c.latch_full ? c.latched : current_count(c, clock_ns());
    uint8_t result;
    if (c.mode == access::high_only || (c.mode == access::low_then_high && c.read_high)) {
        result = static_cast<uint8_t>(value >> 8);
    } else {
        result = static_cast<uint8_t>(value);
    }
    bool done = c.mode != access::low_then_high || c.read_high;
    c.read_high = c.mode == access::low_then_high && !c.read_high;
    if (done) {
        c.latch_full = false;
    }
    return result;
}

uint8_t read_port(uint16_t port) {
    return port == timer_control_port ? 0xff : read_data(port);
}

void write_port(uint16_t port, uint8_t value) {
    if (port == timer_control_port) {
        write_control(value);
    } else {
        write_data(port, value);
    }
}

}  // namespace

void restart_timer() {
    latch_spin = spin_watch{};
    for (counter& c : counters) {
        c.loaded_ns = clock_ns();
    }
}

void install_timer() {
    counters = {};
    latch_spin = spin_watch{};
    register_ports(timer_counter_0_port, timer_counter_2_port, read_port, write_port);
    register_ports(timer_control_port, timer_control_port, read_port, write_port);
}

}  // namespace pc
