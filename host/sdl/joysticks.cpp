#include "host/sdl/joysticks.h"

namespace host {
namespace {

// SDL's axes run from -32768 to 32767; the game port's from -1.0 to 1.0.
double position(Sint16 value) {
    return value < 0 ? value / 32768.0 : value / 32767.0;
}

}  // namespace

sdl_joysticks::~sdl_joysticks() {
    close();
}

void sdl_joysticks::close() {
    for (device& d : sticks_) {
        if (d.controller != nullptr) {
            SDL_GameControllerClose(d.controller);
        } else if (d.joystick != nullptr) {
            SDL_JoystickClose(d.joystick);
        }
        d = device{};
    }
    if (open_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
        open_ = false;
    }
}

bool sdl_joysticks::open() {
    // The sticks stay live while another window has the focus, as a stick
    // on a game port did.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    open_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    // The devices plugged in already are sticks from the start, before the
    // program first looks for one; their added events change nothing.
    for (int k = 0; open_ && k < SDL_NumJoysticks(); ++k) {
        add(k);
    }
    return open_;
}

void sdl_joysticks::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_JOYDEVICEADDED:
            add(e.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            remove(e.jdevice.which);
            break;
        default:
            break;
    }
}

void sdl_joysticks::add(int device_index) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    for (const device& d : sticks_) {
        if (d.id == id) {
            return;  // already ours
        }
    }
    for (std::size_t i = 0; i < sticks_.size(); ++i) {
        device& d = sticks_[i];
        if (d.id >= 0) {
            continue;
        }
        if (SDL_IsGameController(device_index)) {
            d.controller = SDL_GameControllerOpen(device_index);
            d.joystick =
                d.controller != nullptr ? SDL_GameControllerGetJoystick(d.controller) : nullptr;
        }
        if (d.joystick == nullptr) {
            d.controller = nullptr;
            d.joystick = SDL_JoystickOpen(device_index);
        }
        if (d.joystick == nullptr) {
            return;
        }
        d.id = SDL_JoystickInstanceID(d.joystick);
        return;
    }
    // A third device waits until a place is free (see remove).
}

void sdl_joysticks::remove(SDL_JoystickID id) {
    for (std::size_t i = 0; i < sticks_.size(); ++i) {
        device& d = sticks_[i];
        if (d.id != id) {
            continue;
        }
        if (d.controller != nullptr) {
            SDL_GameControllerClose(d.controller);
        } else if (d.joystick != nullptr) {
            SDL_JoystickClose(d.joystick);
        }
        d = device{};
        // A device that found no place when it came takes the free one.
        for (int k = 0; k < SDL_NumJoysticks(); ++k) {
            if (SDL_JoystickGetDeviceInstanceID(k) != id) {
                add(k);
            }
        }
        return;
    }
}

sticks_state sdl_joysticks::state() const {
    sticks_state out;
    for (std::size_t i = 0; i < sticks_.size(); ++i) {
        const device& d = sticks_[i];
        stick_state& s = out[i];
        if (d.id < 0) {
            continue;
        }
        s.connected = true;
        if (d.controller != nullptr) {
            s.x = position(SDL_GameControllerGetAxis(d.controller, SDL_CONTROLLER_AXIS_LEFTX));
            s.y = position(SDL_GameControllerGetAxis(d.controller, SDL_CONTROLLER_AXIS_LEFTY));
            s.buttons[0] = SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_A) != 0;
            s.buttons[1] = SDL_GameControllerGetButton(d.controller, SDL_CONTROLLER_BUTTON_B) != 0;
        } else {
            int axes = SDL_JoystickNumAxes(d.joystick);
            int buttons = SDL_JoystickNumButtons(d.joystick);
            s.x = axes > 0 ? position(SDL_JoystickGetAxis(d.joystick, 0)) : 0.0;
            s.y = axes > 1 ? position(SDL_JoystickGetAxis(d.joystick, 1)) : 0.0;
            s.buttons[0] = buttons > 0 && SDL_JoystickGetButton(d.joystick, 0) != 0;
            s.buttons[1] = buttons > 1 && SDL_JoystickGetButton(d.joystick, 1) != 0;
        }
    }
    return out;
}

}  // namespace host
