#pragma once
// Script lines from events: what parse_script reads back as the same events.
// A recording of a run is written with these.

#include <cstddef>
#include <string>
#include <string_view>

#include "host/script/script.h"

namespace host {

// The event as one line, without its end: "120 down right", "@7 type y".
// A key_down and its key_up are two lines (down and up), never a tap.
std::string script_line(const script_event& e);

// The event as whole lines, each with its end: one line, or for a long
// `type` several at the same moment, each of at most type_line_limit
// characters of text, which the parser gives back as one text.
std::string script_lines(const script_event& e);
// The most characters of text on one `type` line of a recording.
constexpr std::size_t type_line_limit = 200;

// Console characters as `type` writes them: Enter as \n, the escapes for
// what the line would lose (a '#', a blank at either end) and \xHH for any
// other byte that is not printable ASCII.
std::string escaped_text(std::string_view text);

// A file name as `screenshot` writes it, one word: every byte that is not
// printable ASCII, and the space, '#' and '\\', as \xHH.
std::string escaped_name(std::string_view name);

// A stick position as a recording writes it: at most four decimals, and
// read by the game port as the same step as `position`.
double written_stick_position(double position);

}  // namespace host
