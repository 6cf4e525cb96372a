// The game port at 201h. A write fires the four one-shot timers; each timer
// output (bits 0-3) stays 1 for a time set by its stick's potentiometer, and
// a program measures that time by counting port reads. Here the time is
// counted in reads directly, so a program's counts are the same on every
// host: one read per microsecond of a real card's 24.2 us + 0.011 us/ohm
// over the stick's 0-100 kohm, which gives 24 reads at one extreme, 574 at
// the centre and 1124 at the other; in the machine's own time each of those
// reads takes that microsecond. An axis without a stick never ends its
// timing. Buttons pull their bits (4-7) to 0 while pressed.

#include "platform/game_port.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/device.h"
#include "platform/devices.h"

namespace pc {
namespace {

constexpr double reads_at_minimum = 24.0;
constexpr double reads_over_range = 1100.0;
constexpr uint64_t spin_poll_ns = 1'000'000;
constexpr uint64_t timing_read_ns = 1'000;

struct stick {
    bool connected = false;
    double x = 0.0;
    double y = 0.0;
    std::array<bool, 2> buttons{};
};

struct port_state {
    std::array<stick, 2> sticks;
    // Reads left, per axis, that still show the timer running; -1 for a
    // timer that never ends.
    std::array<int32_t, game_port_axes> timing{};
    spin_watch spin;
};

port_state state;

stick* stick_number(int number) {
    return number == 1 || number == 2 ? &state.sticks[static_cast<std::size_t>(number - 1)]
                                      : nullptr;
}

double clamp_position(double p) {
    if (std::isnan(p)) {
        return 0.0;
    }
    return p < -1.0 ? -1.0 : p > 1.0 ? 1.0 : p;
}

// Spinning on the port with every timer at rest (a wait for a button),
// only the host can change what it reads: the machine sleeps a poll at a
// time. While a timer runs, its reads are what the program counts.
uint8_t read_port(uint16_t) {
    note_read(read_game_port);
    bool resting = std::all_of(state.timing.begin(), state.timing.end(),
                               [](int32_t left) { return left == 0; });
    if (resting && spinning(state.spin, game_port_switches(), clock_ns())) {
        idle_spin(state.spin, clock_ns() + spin_poll_ns);
    }
    if (!resting) {
        pass_own_time(timing_read_ns);
    }
    uint8_t value = game_port_switches();
    for (int axis = 0; axis < game_port_axes; ++axis) {
        int32_t& left = state.timing[static_cast<std::size_t>(axis)];
        if (left != 0) {
            value = static_cast<uint8_t>(value | 1u << axis);
            if (left > 0) {
                --left;
            }
        }
    }
    return value;
}

void write_port(uint16_t, uint8_t) {
    count_input_read();
    for (int axis = 0; axis < game_port_axes; ++axis) {
        uint16_t count = game_port_axis_count(axis);
        state.timing[static_cast<std::size_t>(axis)] = count == 0 ? -1 : count - 1;
    }
}

}  // namespace

int joystick_step(double position) {
    return static_cast<int>(std::lround((clamp_position(position) + 1.0) / 2.0 * reads_over_range));
}

double joystick_step_middle(int step) {
    return step * 2.0 / reads_over_range - 1.0;
}

uint16_t game_port_axis_count(int axis) {
    if (axis < 0 || axis >= game_port_axes) {
        return 0;
    }
    const stick& s = state.sticks[static_cast<std::size_t>(axis / 2)];
    if (!s.connected) {
        return 0;
    }
    return static_cast<uint16_t>(reads_at_minimum + joystick_step(axis % 2 == 0 ? s.x : s.y));
}

uint8_t game_port_switches() {
    uint8_t value = 0xf0;
    for (int i = 0; i < 4; ++i) {
        const stick& s = state.sticks[static_cast<std::size_t>(i / 2)];
        if (s.connected && s.buttons[static_cast<std::size_t>(i % 2)]) {
            value = static_cast<uint8_t>(value & ~(0x10u << i));
        }
    }
    return value;
}

void install_game_port() {
    state = port_state{};
    register_ports(game_port, game_port, read_port, write_port);
}

void joystick_connect(int number, bool connected) {
    if (stick* s = stick_number(number)) {
        if (s->connected != connected) {
            *s = stick{};
            s->connected = connected;
        }
    }
}

void joystick_axes(int number, double x, double y) {
    if (stick* s = stick_number(number)) {
        s->x = clamp_position(x);
        s->y = clamp_position(y);
    }
}

void joystick_button(int number, int button, bool pressed) {
    stick* s = stick_number(number);
    if (s != nullptr && (button == 1 || button == 2)) {
        s->buttons[static_cast<std::size_t>(button - 1)] = pressed;
    }
}

bool joystick_connected(int number) {
    stick* s = stick_number(number);
    return s != nullptr && s->connected;
}

}  // namespace pc
