// Power-on, the service slow path, the emulated bus speed and the count of
// frames shown: the parts of the machine that are about time and the host.

#include "platform/machine.h"

#include <algorithm>
#include <array>
#include <bit>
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
    uint64_t video_bytes = 0;    // written since power-on
    uint64_t input_reads = 0;    // before the first frame
    uint64_t next_poll_ns = 0;   // on the host's clock
    uint64_t bus_free_ns = 0;    // when the bus has finished the writes so far
    double bus_debt_ns = 0;      // writes not yet added to bus_free_ns
    uint64_t own_ns = 0;         // the clock at own_time
    uint64_t bus_remainder = 0;  // own_time: bus work short of a whole ns, in ns * bus_bytes_per_s
    uint64_t start_ns = 0;       // the clock at power-on
    uint64_t first_refresh = 0;  // the refresh under way at power-on
    uint64_t next_refresh_ns = 0;
    uint64_t refresh = 0;  // the last refresh passed, counted from power-on
    // By read_source bit, one past the refresh of the last read; 0 for never.
    std::array<uint64_t, 5> last_read{};
};

machine_state state;

constexpr uint64_t poll_interval_ns = 1'000'000;
constexpr int service_countdown = 64;
// Enough for every byte the controller can queue, with room for the other
// lines; a routine that raises its own line again cannot hold the program.
constexpr int max_interrupts_at_once = 256;
// A 64000-byte frame in 1/70 s.
constexpr uint64_t bus_bytes_per_s = 70 * 64000;
constexpr double bus_ns_per_byte = 1e9 / bus_bytes_per_s;
constexpr double bus_settle_ns = 2'000'000;
// A sleep that wakes late, or the host's own work between two writes, costs
// the bus no time: its schedule stands and the next writes catch up, up to a
// frame behind. A bus further behind (a stall, a bus left idle) starts again
// from now, so that no burst of frames follows.
constexpr uint64_t bus_catch_up_ns = static_cast<uint64_t>(64000 * bus_ns_per_byte);
// A spin reads its value again within microseconds; this many reads in a
// row, a few microseconds in all, are one before the machine sleeps.
constexpr uint64_t spin_gap_ns = 50'000;
constexpr int spin_reads = 16;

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

namespace {

bool own_time() {
    return state.pace == speed::own_time;
}

void poll_host(uint64_t now) {
    state.next_poll_ns = now + poll_interval_ns;
    state.front->poll();
}

void report_refresh(uint64_t refresh) {
    state.refresh = refresh - state.first_refresh;
    state.front->vertical_refresh(state.refresh);
}

// The host hears of the refreshes the clock has passed: the first, where
// what changed before shows, and the last, where the clock is now; those
// between showed the same.
void pass_refreshes(uint64_t clock) {
    if (clock < state.next_refresh_ns) {
        return;
    }
    uint64_t first = state.next_refresh_ns / refresh_ns;
    uint64_t last = clock / refresh_ns;
    state.next_refresh_ns = (last + 1) * refresh_ns;
    report_refresh(first);
    if (last != first) {
        report_refresh(last);
    }
}

void advance_own_time(uint64_t to_ns) {
    if (to_ns > state.own_ns) {
        state.own_ns = to_ns;
        pass_refreshes(to_ns);
    }
}

// Hardware interrupts, one after another for as long as they come: each key
// byte waiting in the controller goes in as soon as the handler's
// end-of-interrupt for the last lets it, never one per service point.
// Returns whether a routine ran.
bool take_interrupts() {
    bool ran = false;
    for (int n = 0; n < max_interrupts_at_once; ++n) {
        keyboard_service();
        if (!deliver_interrupt()) {
            break;
        }
        ran = true;
    }
    // One still waiting (interrupts off, a line in service) keeps the slow
    // path until the change that lets it in.
    detail::attention = detail::attention || interrupt_waiting();
    return ran;
}

// Host time passes in slices of at most a poll interval, the host's input
// looked at after each, so that no sleep keeps a key or a quit waiting; a
// host whose sleep ends when input comes sleeps to the deadline at once.
// With `until_interrupt`, an interrupt taken ends the wait early: the
// program has something to do.
void pass_time_until(uint64_t deadline_ns, bool until_interrupt) {
    for (;;) {
        uint64_t now = state.front->now_ns();
        if (now >= deadline_ns) {
            return;
        }
        state.front->sleep_until_ns(state.front->sleep_wakes_on_input()
                                        ? deadline_ns
                                        : std::min(deadline_ns, now + poll_interval_ns));
        now = state.front->now_ns();
        pass_refreshes(now);
        poll_host(now);
        if (take_interrupts() && until_interrupt) {
            return;
        }
    }
}

}  // namespace

namespace detail {

bool attention = false;
int countdown = service_countdown;
uint32_t points = 0;

void service() {
    countdown = service_countdown;
    // A routine run from here may ask for attention again (its
    // end-of-interrupt lets the next key byte in); that request must stand.
    attention = false;
    uint64_t now = state.front->now_ns();
    if (!own_time()) {
        pass_refreshes(now);
    }
    if (now >= state.next_poll_ns) {
        poll_host(now);
    }
    take_interrupts();
}

}  // namespace detail

// The bus does nothing while the program waits: a frame copied after a wait
// for the retrace takes its full time. What the bus was behind before the
// wait it may still catch up on.
void idle_until_ns(uint64_t deadline_ns) {
    if (own_time()) {
        // Nothing happens in between: the machine is there at once.
        advance_own_time(deadline_ns);
        detail::service();
        return;
    }
    if (state.pace != speed::period) {
        pass_time_until(deadline_ns, true);
        return;
    }
    uint64_t start = state.front->now_ns();
    uint64_t behind =
        start > state.bus_free_ns ? std::min(start - state.bus_free_ns, bus_catch_up_ns) : 0;
    pass_time_until(deadline_ns, true);
    state.bus_free_ns = std::max(state.bus_free_ns, state.front->now_ns() - behind);
}

bool spinning(spin_watch& watch, uint32_t value, uint64_t now_ns) {
    bool again = value == watch.value && (own_time() ? now_ns == watch.ns
                                                     : detail::points == watch.point + 1 &&
                                                           now_ns - watch.ns < spin_gap_ns);
    watch.value = value;
    watch.point = detail::points;
    watch.ns = now_ns;
    watch.repeats = again ? watch.repeats + 1 : 0;
    return watch.repeats >= spin_reads;
}

void idle_spin(spin_watch& watch, uint64_t deadline_ns) {
    idle_until_ns(deadline_ns);
    watch.point = detail::points;
    watch.ns = clock_ns();
}

host& front_end() {
    return *state.front;
}

void count_input_read() {
    if (state.frames == 0) {
        state.front->input_read(++state.input_reads);
        // Keys given there are in before the read looks.
        service_point();
    }
}

void input_read_waits() {
    if (state.frames == 0 && state.input_reads > 0) {
        state.front->input_read(state.input_reads);
    }
}

uint64_t clock_ns() {
    return own_time() ? state.own_ns : state.front->now_ns();
}

void pass_own_time(uint64_t ns) {
    if (own_time()) {
        advance_own_time(state.own_ns + ns);
    }
}

// Kept by refresh rather than by the clock, so that a read costs no look
// at the host's clock.
void note_read(read_source source) {
    state.last_read[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(source)))] =
        state.refresh + 1;
}

uint8_t recent_reads(uint64_t within_ns) {
    uint64_t within = within_ns / refresh_ns;
    uint8_t sources = 0;
    for (std::size_t i = 0; i < state.last_read.size(); ++i) {
        uint64_t at = state.last_read[i];
        if (at != 0 && state.refresh + 1 - at <= within) {
            sources = static_cast<uint8_t>(sources | 1u << i);
        }
    }
    return sources;
}

uint64_t emulated_ns() {
    return clock_ns() - state.start_ns;
}

uint64_t refresh_count() {
    return clock_ns() / refresh_ns - state.first_refresh;
}

uint64_t refresh_start_ns(uint64_t count) {
    uint64_t start = (state.first_refresh + count) * refresh_ns;
    return start > state.start_ns ? start - state.start_ns : 0;
}

namespace {

// Hold the program back until the bus has done the writes charged so far.
void settle_bus() {
    uint64_t now = state.front->now_ns();
    if (state.bus_free_ns + bus_catch_up_ns < now) {
        state.bus_free_ns = now;
    }
    state.bus_free_ns += static_cast<uint64_t>(state.bus_debt_ns);
    state.bus_debt_ns = 0;
    pass_time_until(state.bus_free_ns, false);
}

}  // namespace

void charge_bus(uint32_t bytes) {
    state.video_bytes += bytes;
    if (own_time()) {
        uint64_t work = bytes * uint64_t{1'000'000'000} + state.bus_remainder;
        state.bus_remainder = work % bus_bytes_per_s;
        advance_own_time(state.own_ns + work / bus_bytes_per_s);
        return;
    }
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
    // The frame's input (the script's events for it, keys that came while
    // it was drawn) is in the program's hands before its next frame.
    detail::service();
}

namespace {

void start_clock() {
    state.start_ns = clock_ns();
    state.first_refresh = state.start_ns / refresh_ns;
    state.next_refresh_ns = (state.first_refresh + 1) * refresh_ns;
    state.refresh = 0;
}

}  // namespace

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
    install_console();
    install_mouse_driver();
    random_seed(1);
    detail::attention = false;
    detail::countdown = service_countdown;
    start_clock();
}

void set_speed(speed s) {
    bool restart = (s == speed::own_time) != own_time();
    state.pace = s;
    if (restart) {
        state.own_ns = 0;
        state.bus_remainder = 0;
        state.bus_free_ns = 0;
        state.bus_debt_ns = 0;
        state.last_read = {};
        start_clock();
        restart_bios_clock(own_time());
        restart_timer();
    }
}

uint32_t frames_shown() {
    return state.frames;
}

uint64_t video_bytes_written() {
    return state.video_bytes;
}

}  // namespace pc
