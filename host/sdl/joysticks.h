#pragma once
// The SDL joysticks and game controllers behind the emulated game port. The
// first device plugged in is stick 1 (A), the second stick 2 (B); devices
// come and go while the program runs, and a stick whose device is pulled
// out reads as absent until another takes its place.
//
// sdl_joysticks lives where SDL's events are pumped (the window's display
// thread): it is handed every event and read for the sticks' state, which
// the program's thread then puts on the game port (host/window/sticks.h).

#include <SDL.h>

#include <array>

#include "host/window/sticks.h"

namespace host {

// The devices behind the two sticks.
class sdl_joysticks {
  public:
    sdl_joysticks() = default;
    sdl_joysticks(const sdl_joysticks&) = delete;
    sdl_joysticks& operator=(const sdl_joysticks&) = delete;
    ~sdl_joysticks();

    // Starts SDL's joystick and game controller subsystems; the devices
    // already present arrive as added events. False when SDL cannot, and
    // then the machine simply has no sticks.
    bool open();
    // Lets go of the devices and of SDL's subsystems; before SDL_Quit.
    void close();
    // Takes in a device added or removed, a moved axis, a pressed button;
    // other events are ignored.
    void handle(const SDL_Event& e);
    // Where the open devices are now.
    sticks_state state() const;

  private:
    struct device {
        SDL_Joystick* joystick = nullptr;
        SDL_GameController* controller = nullptr;  // when SDL knows its layout
        SDL_JoystickID id = -1;
    };

    void add(int device_index);
    void remove(SDL_JoystickID id);

    std::array<device, 2> sticks_{};
    bool open_ = false;
};

}  // namespace host
