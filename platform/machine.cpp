// Power-on, the service slow path, the emulated bus speed and the count of
// frames shown: the parts of the machine that are about time and the host.

#include "platform/machine.h"

#include <chrono>
#include <thread>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/ram.h"
#include "platform/random.h"

namespace pc {
namespace {

host built_in_host;

struct machine_state {
    host* front = &built_in_host;
    speed pace = speed::max;
    uint32_t frames = 0;
    uint64_t next_poll_ns = 0;
    uint64_t bus_free_ns = 0;  // when the bus has finished the writes so far
    double bus_debt_ns = 0;    // writes not yet added to bus_free_ns
};

machine_state state;

constexpr uint64_t poll_interval_ns = 1'000'000;
constexpr int service_countdown = 64;
// A 64000-byte frame in 1/70 s.
constexpr double bus_ns_per_byte = 1e9 / (70.0 * 64000.0);
constexpr double bus_settle_ns = 2'000'000;

}  // namespace

uint64_t host::now_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void host::sleep_until_ns(uint64_t deadline_ns) {
    uint64_t now = now_ns();
    if (deadline_ns > now) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(deadline_ns - now));
    }
}

namespace detail {

bool attention = false;
int countdown = service_countdown;

void service(bool heavy) {
    countdown = service_countdown;
    // A routine run from here may ask for attention again (its
    // end-of-interrupt lets the next key byte in); that request must stand.
    attention = false;
    keyboard_service();
    bool still_pending = deliver_interrupts();
    attention = attention || still_pending;
    (void)heavy;
    uint64_t now = state.front->now_ns();
    if (now >= state.next_poll_ns) {
        state.next_poll_ns = now + poll_interval_ns;
        state.front->poll();
        keyboard_service();
        still_pending = deliver_interrupts();
        attention = attention || still_pending;
    }
}

}  // namespace detail

host& front_end() { return *state.front; }

uint64_t host_now_ns() { return state.front->now_ns(); }

namespace {

// Hold the program back until the bus has done the writes charged so far.
void settle_bus() {
    uint64_t now = state.front->now_ns();
    if (state.bus_free_ns < now) {
        state.bus_free_ns = now;
    }
    state.bus_free_ns += static_cast<uint64_t>(state.bus_debt_ns);
    state.bus_debt_ns = 0;
    if (state.bus_free_ns > now) {
        state.front->sleep_until_ns(state.bus_free_ns);
    }
}

}  // namespace

void charge_bus(uint32_t bytes) {
    if (state.pace != speed::period) {
        return;
    }
    state.bus_debt_ns += bytes * bus_ns_per_byte;
    if (state.bus_debt_ns >= bus_settle_ns) {
        settle_bus();
    }
}

void count_frame_shown() {
    mouse_cursor_over_frame();
    state.frames += 1;
    if (state.pace == speed::period) {
        settle_bus();
    }
    state.front->frame_shown(state.frames);
}

void power_on(host* front) {
    state = machine_state{};
    state.front = front != nullptr ? front : &built_in_host;
    ram().fill(0);
    reset_ports();
    reset_interrupts();
    reset_far_heap();
    install_bios_clock();
    install_keyboard_controller();
    install_vga();
    install_vga_ports();
    install_bios_video();
    install_game_port();
    install_bios_joystick();
    install_bios_font();
    install_timer();
    install_bios_keyboard();
    install_dos();
    install_mouse_driver();
    random_seed(1);
    detail::attention = false;
    detail::countdown = service_countdown;
}

void set_speed(speed s) { state.pace = s; }

uint32_t frames_shown() { return state.frames; }

}  // namespace pc
