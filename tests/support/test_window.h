#pragma once
// A window for tests: a clock of its own that moves only when the test, the
// machine's sleeps or a reading (step_ns) move it; events the test leaves
// for the session's next poll; and what the session handed it.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "host/window/window.h"

namespace test {

class test_window : public host::window {
  public:
    uint64_t clock = 1'000'000'000;
    // Added to the clock at every reading, so that a program polling the
    // clock sees time pass.
    uint64_t step_ns = 0;
    // Taken at the session's next poll.
    std::vector<host::window_event> events;
    // Runs once as the clock passes `happen_at`, as a signal or a window
    // event comes whenever it comes.
    uint64_t happen_at = UINT64_MAX;
    std::function<void()> happen;
    // Runs after every sleep, the clock at its deadline.
    std::function<void()> on_sleep;
    bool user_there = true;  // what attended() says
    // What the session handed over.
    int pictures = 0;
    int last_width = 0;
    host::window_state state;

    void take_events(std::vector<host::window_event>& out) override {
        out.insert(out.end(), events.begin(), events.end());
        events.clear();
    }
    void show(const pc::picture& p) override {
        ++pictures;
        last_width = p.width;
    }
    void sleep_until_ns(uint64_t deadline_ns) override {
        if (deadline_ns > clock) {
            clock = deadline_ns;
        }
        if (on_sleep) {
            on_sleep();
        }
    }
    void set_state(const host::window_state& s) override { state = s; }
    uint64_t now_ns() override {
        clock += step_ns;
        if (happen && clock >= happen_at) {
            std::exchange(happen, nullptr)();
        }
        return clock;
    }
    bool attended() const override { return user_there; }
};

// A key's event.
inline host::window_event key_event(host::pc_key key, bool down, bool repeat = false) {
    host::window_event e(down ? host::window_event_kind::key_down
                              : host::window_event_kind::key_up);
    e.key = key;
    e.repeat = repeat;
    return e;
}

}  // namespace test
