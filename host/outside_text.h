#pragma once
// Text from outside (the command line, a script) quoted in a message so
// that it can neither steer the terminal nor flood it: control characters
// and bytes that are no character of UTF-8 as \xNN, and at most
// quoted_text_limit characters of it, then "...".

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The most characters of outside text a message shows.
constexpr std::size_t quoted_text_limit = 80;

// `text` between single quotes, made safe as above.
std::string quoted(std::string_view text);

}  // namespace host
