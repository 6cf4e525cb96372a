#pragma once
// The SDL joysticks and game controllers behind the emulated game port. The
// first device plugged in is stick 1 (A), the second stick 2 (B); devices
// come and go while the program runs, and a stick whose device is pulled
// out reads as absent until another takes its place. The window host hands
// every SDL event to handle() and calls update() after each batch.

#include <SDL.h>

#include <array>

namespace host {

class sdl_joysticks {
  public:
    sdl_joysticks() = default;
    sdl_joysticks(const sdl_joysticks&) = delete;
    sdl_joysticks& operator=(const sdl_joysticks&) = delete;
    ~sdl_joysticks();

    // Starts SDL's joystick and game controller subsystems; the devices
    // already present arrive as added events. False when SDL cannot, in
    // which case the machine simply has no sticks.
    bool open();
    void handle(const SDL_Event& e);
    // Positions and buttons of the open devices to the game port.
    void update();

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
