#pragma once
// Text from outside (the command line, a script, a file's name) shown in a
// message so that it can neither steer the terminal nor flood it. Every
// message that shows such text goes through `escaped`: control characters
// and bytes that are no character of UTF-8 as \xNN, the controls that turn
// the direction of text (U+202A to U+202E, U+2066 to U+2069) as \u{NNNN},
// and at most shown_text_limit characters of the result, then "...".

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The most characters of outside text a message shows, escapes included.
constexpr std::size_t shown_text_limit = 80;

// `text` made safe as above, followed by `close`; "..." after `close` when
// the text was cut.
std::string escaped(std::string_view text, std::string_view close = "");

// `text` between single quotes, made safe as above.
std::string quoted(std::string_view text);

// A file's name as given, unquoted, made safe as above.
std::string shown_path(std::string_view path);

}  // namespace host
