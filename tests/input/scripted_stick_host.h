#pragma once
// A test host that moves one joystick through a script of positions while
// the program polls the machine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace test_support {

// Where the stick is held for a number of host polls, and whether fire
// (button 1) is down.
struct stick_step {
    int polls;
    double x;
    double y;
    bool fire;
};

// A host whose clock moves a millisecond at every look, so that it is polled
// at every slow service point, and which moves one stick through a script
// of positions as it is polled; characters typed at its terminal answer
// the console.
class scripted_stick_host : public pc::host {
  public:
    int stick = 1;
    std::vector<stick_step> steps;
    std::size_t step = 0;
    int held = 0;
    int polls = 0;
    std::string typed;  // characters typed at the terminal, in order

    uint64_t now_ns() override { return clock_ns += 1'000'000; }
    void sleep_until_ns(uint64_t deadline) override { clock_ns = deadline; }
    void poll() override {
        ++polls;
        if (steps.empty()) {
            return;
        }
        if (held >= steps[step].polls && step + 1 < steps.size()) {
            ++step;
            held = 0;
        }
        if (held == 0) {
            apply(steps[step]);
        }
        ++held;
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
        pc::joystick_button(stick, 1, s.fire);
    }

  private:
    uint64_t clock_ns = 0;
};

}  // namespace test_support
