/*
 * Learns that another client destroyed the window from two sources: an X error naming it, caught
 * by a replacement Xlib handler, and a DestroyNotify passed on through SDL's events. Either one
 * sets the same flag, which then stays set for the life of the process. Without X11 the functions
 * do nothing and the flag stays false.
 */
#include "host/sdl/outside_destroy.h"

#include <SDL_syswm.h>

#include <atomic>

namespace host {
namespace {

std::atomic<bool> destroyed{false};

#if defined(SDL_VIDEO_DRIVER_X11)
std::atomic<::Window> watched{0};
Display* connection = nullptr;
XErrorHandler before = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    ::Window w = watched.load();
    if (w != 0 && error->resourceid == w) {
        destroyed = true;
        return 0;
    }
    return before != nullptr ? before(display, error) : 0;
}
#endif

}  // namespace

void watch_for_outside_destroy(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    watched = info.info.x11.window;
    connection = info.info.x11.display;
    XErrorHandler was = XSetErrorHandler(on_x_error);
    // On a second call Xlib hands back on_x_error itself; kept as `before`, it would call itself
    // without end.
    if (was != on_x_error) {
        before = was;
    }
    // SDL leaves these events off by default, and without them note_window_system_event would see
    // no DestroyNotify.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

void note_window_system_event(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr ||
        e.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && watched.load() != 0 && x.xdestroywindow.window == watched) {
        destroyed = true;
    }
#else
    (void)e;
#endif
}

bool window_destroyed_from_outside() {
    return destroyed;
}

void finish_watching() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (connection != nullptr) {
        XSync(connection, False);
        connection = nullptr;
    }
#endif
}

}  // namespace host
