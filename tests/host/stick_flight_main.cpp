// flight in the window with an SDL virtual joystick as stick A, for the
// window tests: the stick is moved by lines "X Y A B" (axes -32768..32767,
// buttons 0 or 1) written to the file VGA3D_TEST_STICK names (a FIFO).

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "demos/flight/flight.h"
#include "host/program.h"

namespace {

// Moves the stick as the lines say, until the file ends.
void follow(SDL_Joystick* stick, const char* path) {
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        return;
    }
    int x = 0, y = 0, a = 0, b = 0;
    while (std::fscanf(in, "%d %d %d %d", &x, &y, &a, &b) == 4) {
        SDL_JoystickSetVirtualAxis(stick, 0, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(stick, 1, static_cast<Sint16>(y));
        SDL_JoystickSetVirtualButton(stick, 0, static_cast<Uint8>(a));
        SDL_JoystickSetVirtualButton(stick, 1, static_cast<Uint8>(b));
    }
    std::fclose(in);
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = std::getenv("VGA3D_TEST_STICK");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Joystick* stick = nullptr;
    if (path != nullptr && SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
        stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }
    std::thread mover;
    if (stick != nullptr) {
        mover = std::thread(follow, stick, path);
    }
    int status = host::run_program(argc, argv, {"flight", flight_main, "", {}});
    if (mover.joinable()) {
        mover.join();
    }
    return status;
}
