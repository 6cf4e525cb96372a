#pragma once
// A window that another client destroys (`xdotool windowclose`, a tool
// killing windows) ends the run as a close does. On X11 the server then
// answers every drawing request with an error, which Xlib's default handler
// would turn into the end of the process; here such errors about the
// window only mark it gone.

#include <SDL.h>

namespace host {

// Starts watching `window`. The display thread calls it once the window is
// open; errors about other resources go to the handler there was before.
void watch_for_outside_destroy(SDL_Window* window);
// Takes note of SDL's system events (the server telling of the window's
// destruction); the display thread hands it every event.
void note_window_system_event(const SDL_Event& e);
// Whether the window watched has been destroyed by someone else.
bool window_destroyed_from_outside();
// Takes the server's answers to what was asked of the window until now,
// while errors about it are still only noted: the display thread calls it
// once it has done with a window destroyed from outside.
void finish_watching();

}  // namespace host
