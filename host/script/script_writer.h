#pragma once
// Script lines from events: what parse_script reads back as the same events.
// A recording of a run is written with these.

#include <string>
#include <string_view>

#include "host/script/script.h"

namespace host {

// The event as one line, without its end: "120 down right", "@7 type y".
// A key_down and its key_up are two lines (down and up), never a tap.
std::string script_line(const script_event& e);

// Console characters as `type` writes them: Enter as \n, the escapes for
// what the line would lose (a '#', a blank at either end) and \xHH for any
// other control character.
std::string escaped_text(std::string_view text);

// A stick position as a recording writes it: at most four decimals, and
// read by the game port as the same step as `position`.
double written_stick_position(double position);

}  // namespace host
