#pragma once
// The window's keys by physical position: SDL's scan codes (USB usage
// positions) as the PC key in the same place, whatever the layout.

#include <SDL_scancode.h>

#include <optional>

#include "host/script/key_names.h"

namespace host {

// The PC key at that position; nothing for positions the PC has no key at.
std::optional<pc_key> pc_key_at(SDL_Scancode position);

}  // namespace host
