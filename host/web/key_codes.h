#pragma once
// The page's keys by physical position: the browser's KeyboardEvent.code
// names (which are positions on a US layout, whatever the layout in use) as
// the PC key in the same place.

#include <optional>
#include <string_view>

#include "host/script/key_names.h"

namespace host {

// The PC key at the place of the browser's key `code` ("KeyA", "ArrowLeft",
// "Numpad5", ...); nothing for a key the PC keyboard has not.
std::optional<pc_key> pc_key_for_code(std::string_view code);

}  // namespace host
