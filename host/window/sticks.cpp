/*
 * Passes on only differences between two snapshots, using `applied` as the memory from one call to
 * the next, so the caller must keep it.
 */
#include "host/window/sticks.h"

#include "platform/machine.h"

namespace host {

void apply_sticks(const sticks_state& now, sticks_state& applied) {
    for (std::size_t i = 0; i < now.size(); ++i) {
        const stick_state& s = now[i];
        if (s == applied[i]) {
            continue;
        }
        int stick = static_cast<int>(i) + 1;
        if (s.connected != applied[i].connected) {
            pc::joystick_connect(stick, s.connected);
        }
        // A stick just unplugged gets the disconnect alone; its last axes and buttons are not
        // sent.
        if (s.connected) {
            pc::joystick_axes(stick, s.x, s.y);
            pc::joystick_button(stick, 1, s.buttons[0]);
            pc::joystick_button(stick, 2, s.buttons[1]);
        }
        applied[i] = s;
    }
}

}  // namespace host
