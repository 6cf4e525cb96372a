#include "input/clock.h"

#include <cstdlib>

#include "platform/memory.h"
#include "platform/pc_map.h"
#include "platform/ports.h"

namespace {

constexpr far_ptr bios_tick_counter{0x0040, 0x006c};
// Counter 0, low byte then high byte, mode 2 (rate generator), binary.
constexpr uint8_t counter_0_rate_generator = 0x3c;

}  // namespace

uint32_t get_clock_ticks() {
    return peek_dword(bios_tick_counter);
}

void wait_ticks(int16_t n) {
    uint32_t start = get_clock_ticks();
    for (;;) {
        auto difference = static_cast<int32_t>(get_clock_ticks() - start);
        // Widened first: the absolute value of the most negative difference
        // does not fit 32 bits.
        if (std::llabs(difference) >= n) {
            return;
        }
    }
}

void wait_ticks_short(int16_t n) {
    auto start = static_cast<uint16_t>(get_clock_ticks());
    for (;;) {
        auto difference = static_cast<int16_t>(static_cast<uint16_t>(get_clock_ticks()) - start);
        // A 16-bit absolute value, as the counter's low word gives it.
        auto distance = static_cast<int16_t>(difference < 0 ? -difference : difference);
        if (distance >= n) {
            return;
        }
    }
}

void program_timer(uint16_t port, uint16_t count) {
    outp(timer_control_port, counter_0_rate_generator);
    outp(port, static_cast<uint8_t>(count & 0xff));
    outp(port, static_cast<uint8_t>(count >> 8));
}
