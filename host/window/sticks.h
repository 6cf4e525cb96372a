#pragma once
// The joysticks a host finds (SDL's devices, the browser's gamepads) as the
// emulated game port's sticks 1 (A) and 2 (B): the host collects where they
// are, and the program's thread puts that on the game port.

#include <array>

namespace host {

// One stick as the host finds it.
struct stick_state {
    bool connected = false;         // a device is behind it
    double x = 0.0;                 // -1.0 left .. 1.0 right
    double y = 0.0;                 // -1.0 up .. 1.0 down
    std::array<bool, 2> buttons{};  // pressed, first and second
    // The same state.
    bool operator==(const stick_state&) const = default;
};
// Sticks 1 and 2.
using sticks_state = std::array<stick_state, 2>;

// The sticks that changed since `applied` to the game port, and `applied`
// brought up to date. A stick the host never had is left alone, so a
// scripted stick keeps its place.
void apply_sticks(const sticks_state& now, sticks_state& applied);

}  // namespace host
