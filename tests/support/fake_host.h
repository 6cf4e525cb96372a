#pragma once
// A front end for tests: a clock that moves only when the test (or the
// program's own waiting) moves it, hooks on the moments a host reacts to,
// and a record of what reached it.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/machine.h"

namespace test {

class fake_host : public pc::host {
  public:
    uint64_t now = 1'000'000'000;
    // Added to the clock at every reading, so that a program polling the
    // clock sees time pass.
    uint64_t step_ns = 0;
    std::function<void(uint32_t)> on_frame;
    // At every vertical refresh the machine reports, with its count.
    std::function<void(uint64_t)> on_refresh;
    std::function<void()> on_keyboard_taken;
    // At every poll, where a host hands over what came since the last.
    std::function<void()> on_poll;
    std::vector<int> terminal;  // keys typed at the terminal, first first
    bool ended = true;
    int keyboard_taken_calls = 0;
    int clock_reads = 0;
    int polls = 0;
    int keys_dropped_calls = 0;
    int sleeps = 0;

    uint64_t now_ns() override {
        ++clock_reads;
        now += step_ns;
        return now;
    }
    void sleep_until_ns(uint64_t deadline_ns) override {
        ++sleeps;
        if (deadline_ns > now) {
            now = deadline_ns;
        }
    }
    void poll() override {
        ++polls;
        if (on_poll) {
            on_poll();
        }
    }
    void keys_dropped() override { ++keys_dropped_calls; }
    void vertical_refresh(uint64_t count) override {
        if (on_refresh) {
            on_refresh(count);
        }
    }
    void frame_shown(uint32_t count) override {
        if (on_frame) {
            on_frame(count);
        }
    }
    void keyboard_taken() override {
        ++keyboard_taken_calls;
        if (on_keyboard_taken) {
            on_keyboard_taken();
        }
    }
    int terminal_key() override {
        if (terminal.empty()) {
            return -1;
        }
        int key = terminal.front();
        terminal.erase(terminal.begin());
        return key;
    }
    bool input_ended() override { return ended && terminal.empty(); }
};

}  // namespace test
