// The BIOS tick counter at 0040:006Ch. On the PC the timer interrupt adds
// one at every pulse of channel 0 (1193182 / count a second, count 0 being
// 65536) and the BIOS starts again at 0 at midnight, setting the flag at
// 0040:0070h. Here the count is worked out from the machine's clock
// whenever it is read, which gives the same values without interrupts.

#include <cmath>
#include <ctime>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/ram.h"
#include "platform/trace.h"

namespace pc {
namespace {

constexpr uint32_t tick_counter = bios_data_area + 0x6c;
constexpr uint32_t midnight_flag = bios_data_area + 0x70;
constexpr double timer_hz = 1193182.0;

struct clock_state {
    uint64_t base_ns = 0;   // the machine's clock at base_ticks
    double base_ticks = 0;  // ticks since midnight at base_ns, with the fraction
    double ticks_per_ns = timer_hz / 65536.0 / 1e9;
    spin_watch spin;
};

clock_state clock;

double ticks_at(uint64_t now) {
    return clock.base_ticks + static_cast<double>(now - clock.base_ns) * clock.ticks_per_ns;
}

double ticks_now() {
    return ticks_at(clock_ns());
}

void rebase_at(double ticks, uint64_t now) {
    clock.base_ns = now;
    clock.base_ticks = ticks;
}

void rebase(double ticks) {
    rebase_at(ticks, clock_ns());
}

void store_counter(uint32_t value) {
    uint8_t* c = ram().data() + tick_counter;
    c[0] = static_cast<uint8_t>(value);
    c[1] = static_cast<uint8_t>(value >> 8);
    c[2] = static_cast<uint8_t>(value >> 16);
    c[3] = static_cast<uint8_t>(value >> 24);
}

double ticks_since_midnight() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    return seconds * timer_hz / 65536.0;
}

double ticks_today(uint64_t now) {
    double ticks = ticks_at(now);
    if (ticks >= ticks_per_day) {
        // More than one midnight may have passed since the last read.
        ticks = std::fmod(ticks, static_cast<double>(ticks_per_day));
        rebase_at(ticks, now);
        ram()[midnight_flag] = 1;
    }
    return ticks;
}

}  // namespace

void update_bios_clock() {
    note_read(read_clock);
    uint64_t now = clock_ns();
    double ticks = ticks_today(now);
    if (spinning(clock.spin, static_cast<uint32_t>(ticks), now)) {
        // Nothing the program reads changes before the next tick.
        double to_next = (std::floor(ticks) + 1.0 - ticks) / clock.ticks_per_ns;
        idle_spin(clock.spin, now + static_cast<uint64_t>(to_next) + 1);
        ticks = ticks_today(clock_ns());
    }
    store_counter(static_cast<uint32_t>(ticks));
}

void set_timer_divisor(uint32_t count) {
    double ticks = ticks_now();
    rebase(ticks);
    clock.ticks_per_ns = timer_hz / (count == 0 ? 65536.0 : count) / 1e9;
}

void set_bios_ticks(uint32_t ticks) {
    rebase(ticks);
    update_bios_clock();
}

void install_bios_clock() {
    clock = clock_state{};
    restart_bios_clock(false);
}

void restart_bios_clock(bool at_midnight) {
    clock.spin = spin_watch{};
    ram()[midnight_flag] = 0;
    rebase(at_midnight ? 0.0 : ticks_since_midnight());
    store_counter(static_cast<uint32_t>(ticks_now()));
}

}  // namespace pc
