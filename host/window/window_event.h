#pragma once
// What a window hands the session: its input, in the order it came, as the
// PC's keys, the mouse driver's coordinates, the sticks and the hotkeys
// already told apart from the program's keys.

#include <cstdint>

#include "host/script/key_names.h"
#include "host/window/sticks.h"

namespace host {

// The kinds of window_event.
enum class window_event_kind : uint8_t {
    key_down,       // `key` went down, or repeats when `repeat`
    key_up,         // `key` came up
    mouse_at,       // the pointer at (`x`, `y`): 0..639 across, 0..199 down
    mouse_buttons,  // the buttons held now, `buttons` (bit 0 left, 1 right, 2 middle)
    sticks,         // the joysticks as they are now, `sticks`
    screenshot,     // Ctrl+F5: a picture saved by hand
    pause,          // Alt+Pause: the machine stops, or goes on
    quit,           // the window closed, the page's Stop: as Esc held down
    focus_lost,     // keys and buttons held are let go
};

// One piece of a window's input.
struct window_event {
    window_event() = default;
    // An event of that kind, its values to fill in.
    explicit window_event(window_event_kind k) : kind(k) {}

    window_event_kind kind = window_event_kind::key_down;  // what happened
    pc_key key;                                            // key_down, key_up
    bool repeat = false;                                   // key_down: an auto-repeat of a key held
    int x = 0;                                             // mouse_at
    int y = 0;                                             // mouse_at
    uint8_t buttons = 0;                                   // mouse_buttons
    sticks_state sticks;                                   // sticks
};

}  // namespace host
