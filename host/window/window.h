#pragma once
// The window host, when the build has one: the picture in a window, the
// keyboard from it. The headless host needs none of this.

#include <memory>
#include <string>

#include "host/session/session.h"

namespace host {

// How the window shows the picture.
struct window_options {
    int scale = 0;            // 0: as large as fits the desktop
    bool fullscreen = false;  // start full screen
    bool aspect = true;       // 320 x 200 at 4:3 as a monitor did; false: square pixels
};

// Whether this build has the window host at all.
bool window_host_built();

// Opens the window; nothing, with the reason in `error`, when no window can
// be opened (no display, or a build without one).
std::unique_ptr<session> open_window_host(session_config config, const window_options& window,
                                          std::string& error);

}  // namespace host
