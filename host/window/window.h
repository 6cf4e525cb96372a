#pragma once
// A window: what shows the emulated PC to a user and takes the user's
// input. The session owns one and calls it from the program's thread; a
// new kind of host is one of these. The SDL window (sdl/), the page's canvas
// (web/) and the headless one, which shows nothing and has no input
// (headless/), are the ones there are.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/window/window_event.h"
#include "platform/machine.h"

namespace host {

// How a window shows the run besides its picture.
struct window_state {
    // The program shows the mouse driver's cursor, or draws a pointer of
    // its own: the system's pointer, a second one over the picture, is
    // hidden there.
    bool pointer_hidden = false;
    bool paused = false;  // the machine is paused: the window says so
    // The same state.
    bool operator==(const window_state&) const = default;
};

// The four calls the session makes of every window, and two whose
// defaults suit all but the headless one and tests.
class window {
  public:
    virtual ~window() = default;

    // At every poll of the session (about every millisecond of host time)
    // and while paused: appends the events that came since the last call.
    virtual void take_events(std::vector<window_event>& events) = 0;
    // A picture to show, when the picture has changed (at most twice a
    // refresh of the emulated display) and once more as the program ends.
    // The window keeps its own copy.
    virtual void show(const pc::picture& picture) = 0;
    // The machine's pacing and the pause: returns once now_ns() reaches
    // `deadline_ns`, or sooner when an event has come.
    virtual void sleep_until_ns(uint64_t deadline_ns) = 0;
    // How to show the run around the picture; called when it changes.
    virtual void set_state(const window_state& state) = 0;
    // Whether sleep_until_ns returns at once when an event comes, however
    // far off its deadline: the machine then sleeps to its deadline in one
    // call rather than waking every millisecond to look for input.
    virtual bool sleep_wakes_on_input() const { return false; }

    // Host time in nanoseconds, steady: the clock of sleep_until_ns. A test
    // window may keep a clock of its own.
    virtual uint64_t now_ns();
    // Whether a user is at the window. The headless one has nobody: it is
    // handed no pictures, and a console read waiting there at the end of
    // standard input gets Enter.
    virtual bool attended() const { return true; }
};

// How the SDL window and the page show the picture.
struct window_options {
    int scale = 0;            // 0: as large as fits the desktop
    bool fullscreen = false;  // start full screen
    bool aspect = true;       // 320 x 200 at 4:3 as a monitor did; false: square pixels
};

// Whether this build has a window (SDL's, or the page's) at all.
bool window_host_built();

// Opens the build's window, titled `title`; nothing, with the reason in
// `error`, when none can be opened (no display, or a build without one).
// run_program calls it unless the run is headless.
std::unique_ptr<window> open_window(const std::string& title, const window_options& options,
                                    std::string& error);

}  // namespace host
