/*
 * Reads the two sticks by two routes, the game port directly and the BIOS service, and records
 * each stick's range in `joystick_1` and `joystick_2`. Calibration polls the port's buttons until
 * fire is down and folds the axis samples taken meanwhile into the limits. Stick 1 is sampled
 * through the BIOS and stick 2 by timed port reads, so each one's limits are in the counts of its
 * own route.
 */
#include "input/joystick.h"

#include <cstdint>
#include <cstdio>

#include "platform/interrupts.h"
#include "platform/pc_map.h"
#include "platform/ports.h"

joystick_limits joystick_1;
joystick_limits joystick_2;

namespace {

constexpr uint16_t joystick_service = joystick_function << 8;  // AH 84h
constexpr uint16_t read_switches = 0;
constexpr uint16_t read_positions = 1;
constexpr uint32_t most_reads = 65536;
constexpr uint16_t start_min = 10000;

void wait_console_key() {
    // The prompt ends without a newline and DOS waits outside stdio, so it is flushed to show
    // before the wait.
    std::fflush(stdout);
    cpu_regs regs;
    regs.ax = make_word(dos_input_without_echo, 0);
    int86(dos_vector, &regs, &regs);
}

void start_limits(joystick_limits& limits) {
    // The extremes start reversed so that widen_joystick_limits replaces both at once: a first
    // sample of 500 is above 0 and below 10000.
    limits.max_x = 0;
    limits.max_y = 0;
    limits.min_x = start_min;
    limits.min_y = start_min;
}

}  // namespace

uint16_t joystick_buttons(uint8_t mask) {
    outp(game_port, 0);
    // A pressed button reads as 0, hence the inversion: E0h with mask 30h leaves 10h, the first
    // button.
    return static_cast<uint16_t>(~inp(game_port) & mask);
}

uint16_t joystick_axis(uint8_t axis_code) {
    disable_interrupts();
    // The write starts the axis timers; an axis bit stays 1 for a time that grows with the stick's
    // position. A handler running between reads would lower the count, so interrupts are off.
    outp(game_port, 0);
    uint32_t reads = 0;
    bool ended = false;
    while (reads < most_reads && !ended) {
        ++reads;
        // The read that finds the bit clear is counted too, so a bit clear at once gives 1.
        ended = (inp(game_port) & axis_code) == 0;
    }
    enable_interrupts();
    // 65536 reads wrap to 0 in the 16-bit count: no reading.
    return ended ? static_cast<uint16_t>(reads) : 0;
}

uint16_t joystick_bios_axis(uint8_t axis_code) {
    cpu_regs regs;
    regs.ax = joystick_service;
    regs.dx = read_positions;
    int86(system_vector, &regs, &regs);
    // One call returns all four axes, in AX to DX; the code only selects the register.
    switch (axis_code) {
        case joystick_1_x:
            return regs.ax;
        case joystick_1_y:
            return regs.bx;
        case joystick_2_x:
            return regs.cx;
        case joystick_2_y:
            return regs.dx;
        default:
            return 0;
    }
}

uint16_t joystick_bios_buttons(uint8_t mask) {
    cpu_regs regs;
    regs.ax = joystick_service;
    regs.dx = read_switches;
    int86(system_vector, &regs, &regs);
    return static_cast<uint16_t>(~low_byte(regs.ax) & mask);
}

uint16_t joystick_present(int16_t stick) {
    if (stick == 1) {
        uint16_t y = joystick_bios_axis(joystick_1_y);
        return static_cast<uint16_t>(y + joystick_bios_axis(joystick_1_x));
    }
    uint16_t y = joystick_bios_axis(joystick_2_y);
    return static_cast<uint16_t>(y + joystick_bios_axis(joystick_2_x));
}

void widen_joystick_limits(joystick_limits* limits, uint16_t x, uint16_t y) {
    if (x >= limits->max_x) {
        limits->max_x = x;
    }
    if (x <= limits->min_x) {
        limits->min_x = x;
    }
    if (y >= limits->max_y) {
        limits->max_y = y;
    }
    if (y <= limits->min_y) {
        limits->min_y = y;
    }
}

void calibrate_joystick_swirl(int16_t stick) {
    if (stick == 1) {
        std::printf("\nCalibrating Joystick #1: Swirl stick then release and press fire");
        std::fflush(stdout);
        joystick_limits& j = joystick_1;
        start_limits(j);
        // With fire already down no sample is taken and the rest position
        // stays as it was.
        uint16_t x = j.center_x;
        uint16_t y = j.center_y;
        while (joystick_buttons(joystick_1_buttons) == 0) {
            x = joystick_bios_axis(joystick_1_x);
            y = joystick_bios_axis(joystick_1_y);
            widen_joystick_limits(&j, x, y);
        }
        // The last sample before fire becomes the rest position, so the stick must be released
        // first.
        j.center_x = x;
        j.center_y = y;
    } else if (stick == 2) {
        std::printf("\nCalibrating Joystick #2: Swirl stick then release and press fire");
        std::fflush(stdout);
        joystick_limits& j = joystick_2;
        start_limits(j);
        uint16_t x = j.center_x;
        uint16_t y = j.center_y;
        // A sample that is a new maximum is never also tested as a minimum.
        while (joystick_buttons(joystick_2_buttons) == 0) {
            x = joystick_axis(joystick_2_x);
            y = joystick_axis(joystick_2_y);
            if (x >= j.max_x) {
                j.max_x = x;
            } else if (x <= j.min_x) {
                j.min_x = x;
            }
            if (y >= j.max_y) {
                j.max_y = y;
            } else if (y <= j.min_y) {
                j.min_y = y;
            }
        }
        j.center_x = x;
        j.center_y = y;
    }
    std::printf("\nCalibration Complete...hit any key to continue.");
    wait_console_key();
}
