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

// The most characters of a file's name a message shows: no name that can
// be opened is longer.
constexpr std::size_t shown_path_limit = 4096;

// `text` between single quotes, made safe as above.
std::string quoted(std::string_view text);

// A file's name as given, unquoted, made safe as above but for the limit,
// which is shown_path_limit.
std::string shown_path(std::string_view path);

}  // namespace host
