#pragma once
// The headless window: nobody is at it. It has no input and shows nothing;
// input comes from the script and standard input, and pictures leave as
// the session's screenshots and recordings. It needs no SDL.

#include <chrono>
#include <cstdint>
#include <thread>

#include "host/window/window.h"

namespace host {

// How many frames a headless run has shown, told at the session's polls
// (host time `now_ns`), a few times a second, to whoever watches the run:
// the web build's page, whose worker runs the program
// (web/headless_progress.cpp); nobody natively.
#if defined(__EMSCRIPTEN__)
void tell_frames_shown(uint64_t now_ns);
#else
inline void tell_frames_shown(uint64_t /*now_ns*/) {}
#endif

// The last count, told when the run's window goes, so that a run shorter
// than the polls' interval ends with its true count too.
#if defined(__EMSCRIPTEN__)
void tell_last_frames_shown();
#else
inline void tell_last_frames_shown() {}
#endif

// The window of a run with --headless; run_program makes it.
class headless_window final : public window {
  public:
    headless_window() = default;
    headless_window(const headless_window&) = delete;
    headless_window& operator=(const headless_window&) = delete;
    ~headless_window() override { tell_last_frames_shown(); }
    void take_events(std::vector<window_event>&) override { tell_frames_shown(now_ns()); }
    void show(const pc::picture&) override {}
    // --speed max headless: the machine's waits on the host's clock; and a
    // console read waiting for someone to type.
    void sleep_until_ns(uint64_t deadline_ns) override {
        uint64_t now = now_ns();
        if (deadline_ns > now) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(deadline_ns - now));
        }
    }
    void set_state(const window_state&) override {}
    bool attended() const override { return false; }
};

}  // namespace host
