#pragma once
// A test host that moves one joystick through a script of positions while
// the program polls the machine.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace test_support {

// Where the stick is held for a number of milliseconds of host time, and
// which of its buttons are down: bit 0 for button 1 (fire, or true), bit 1
// for button 2.
struct stick_step {
    int ms;
    double x;
    double y;
    int fire;
};

// A host whose clock moves a millisecond at every look, so that a program
// that waits sees time pass and is polled often, and which moves one stick
// through a script of positions as its clock runs; characters typed at its
// terminal answer the console.
class scripted_stick_host : public pc::host {
  public:
    int stick = 1;
    std::vector<stick_step> steps;
    std::string typed;  // characters typed at the terminal, in order
    std::function<void(uint32_t)> on_frame;

    uint64_t now_ns() override { return clock_ns += 1'000'000; }
    void sleep_until_ns(uint64_t deadline) override { clock_ns = deadline; }
    // The script starts now, with its first step.
    void start_script() {
        step = 0;
        step_end_ns = clock_ns;
        if (!steps.empty()) {
            step_end_ns += static_cast<uint64_t>(steps[0].ms) * 1'000'000;
            apply(steps[0]);
        }
    }
    void poll() override {
        while (step + 1 < steps.size() && clock_ns >= step_end_ns) {
            ++step;
            step_end_ns += static_cast<uint64_t>(steps[step].ms) * 1'000'000;
            apply(steps[step]);
        }
    }
    void frame_shown(uint32_t count) override {
        if (on_frame) {
            on_frame(count);
        }
    }
    int terminal_key() override {
        if (typed.empty()) {
            return -1;
        }
        int c = static_cast<unsigned char>(typed.front());
        typed.erase(0, 1);
        return c;
    }
    void apply(const stick_step& s) {
        pc::joystick_axes(stick, s.x, s.y);
        pc::joystick_button(stick, 1, (s.fire & 1) != 0);
        pc::joystick_button(stick, 2, (s.fire & 2) != 0);
    }

  private:
    uint64_t clock_ns = 0;
    std::size_t step = 0;
    uint64_t step_end_ns = 0;
};

}  // namespace test_support
