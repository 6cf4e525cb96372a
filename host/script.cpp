/*
 * Turns the text of a script into events ordered by frame, or into the number of the first wrong
 * line and what was expected there. parse_script cuts the text into lines; parse_line strips the
 * comment, takes words off the front of the rest and hands joy, button and mouse lines to parsers
 * of their own. These append to one shared list and answer with an empty string on success, else
 * with the message. Words are views into the caller's text; what an event keeps of them is copied.
 */
#include "host/script.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "host/outside_text.h"

namespace host {
namespace {

// Shared by the messages for a missing and for an unknown action; a new action in parse_line
// belongs here too.
constexpr std::string_view actions =
    "down, up, tap, type, screenshot, joy, button, mouse or mouse-button";

// A carriage return counts as blank, so lines ending in "\r\n" parse like those ending in "\n".
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The next blank-separated word of `s`, removed from it.
std::string_view next_word(std::string_view& s) {
    // With the blanks in front gone, an empty word comes back only when nothing was left, which
    // callers take as a missing argument.
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !blank(s[end])) {
        ++end;
    }
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

// The line up to its comment. In typed text "\#" stands for a '#'.
std::string_view strip_comment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A backslash takes the next character with it, so "a\#b # note" is cut at the second '#'.
        // In "\\#" the two backslashes are the pair, and the '#' starts a comment. The escapes
        // stay in the line for unescape to resolve.
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
        } else if (line[i] == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

// Console characters: "\n" Enter, "\e" Esc, "\t" Tab, "\s" a space (for
// one at either end), "\#" and "\\".
std::optional<std::string> unescape(std::string_view text, std::string& error) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none.
        if (++i == text.size()) {
            error = "a character after '\\' (\\n, \\e, \\t, \\s, \\# or \\\\)";
            return std::nullopt;
        }
        switch (text[i]) {
            case 'n':
                // Enter is a carriage return here, not a line feed.
                out += '\r';
                break;
            case 'e':
                out += '\x1b';
                break;
            case 't':
                out += '\t';
                break;
            case 's':
                out += ' ';
                break;
            case '#':
                out += '#';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                // Quotes the backslash and the character after it, which is why it starts at i -
                // 1.
                error = "\\n, \\e, \\t, \\s, \\# or \\\\, not " + quoted(text.substr(i - 1, 2));
                return std::nullopt;
        }
    }
    return out;
}

// A stick or button number: 1 or 2.
bool one_or_two(std::string_view word, int& out) {
    if (word == "1" || word == "2") {
        out = word[0] - '0';
        return true;
    }
    return false;
}

bool stick_position(std::string_view word, double& out) {
    // The number has to fill the whole word, so "0.5x" is refused. "nan" parses, but fails both
    // comparisons and is refused as well.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc{} && end == word.data() + word.size() && out >= -1.0 && out <= 1.0;
}

// joy STICK X Y
std::string parse_joy(uint32_t frame, std::string_view rest, std::vector<script_event>& out) {
    constexpr std::string_view expected =
        "joy expects a stick (1 or 2) and its x and y from -1.0 to 1.0, such as 'joy 1 -1.0 0.0'";
    script_event e{frame, event_kind::joy, {}, {}};
    std::string_view stick = next_word(rest);
    std::string_view x = next_word(rest);
    std::string_view y = next_word(rest);
    // A missing word is empty and fails its own check, so too few and too many arguments end in
    // the same message, with nothing added to `out`.
    if (!one_or_two(stick, e.stick) || !stick_position(x, e.x) || !stick_position(y, e.y) ||
        !trim(rest).empty()) {
        return std::string(expected);
    }
    out.push_back(e);
    return {};
}

// button STICK BUTTON down|up|tap
std::string parse_button(uint32_t frame, std::string_view rest, std::vector<script_event>& out) {
    constexpr std::string_view expected =
        "button expects a stick (1 or 2), a button (1 or 2) and down, up or tap, such as "
        "'button 1 1 tap'";
    script_event e{frame, event_kind::button_down, {}, {}};
    std::string_view stick = next_word(rest);
    std::string_view button = next_word(rest);
    std::string_view action = next_word(rest);
    bool known = action == "down" || action == "up" || action == "tap";
    if (!one_or_two(stick, e.stick) || !one_or_two(button, e.button) || !known ||
        !trim(rest).empty()) {
        return std::string(expected);
    }
    // frame + 1 would wrap to 0 and sort the release before its press.
    if (action == "tap" && frame == UINT32_MAX) {
        return "tap needs a frame before the last one";
    }
    // A tap passes through both branches: "40 button 1 2 tap" gives button_down at 40 and
    // button_up at 41. Since `e` is reused, the release keeps the stick and button of the press.
    if (action != "up") {
        out.push_back(e);
    }
    if (action != "down") {
        e.kind = event_kind::button_up;
        e.frame = action == "tap" ? frame + 1 : frame;
        out.push_back(e);
    }
    return {};
}

// A whole number from first to last, or nothing.
std::optional<int> number_in(std::string_view word, int first, int last) {
    int value = 0;
    // A number too large for an int sets ec, so it is refused like a word that is no number; "12a"
    // fails because the parse stops before its end.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc{} || end != word.data() + word.size() || value < first ||
        value > last) {
        return std::nullopt;
    }
    return value;
}

// "mouse X Y" and "mouse-button N down|up", the words after the action.
std::string parse_mouse(uint32_t frame, std::string_view action, std::string_view rest,
                        std::vector<script_event>& out) {
    std::string_view first = next_word(rest);
    std::string_view second = next_word(rest);
    if (!trim(rest).empty()) {
        return std::string(action) + " takes two arguments; unexpected " + quoted(trim(rest));
    }
    script_event e{frame, event_kind::mouse_move, {}, {}};
    if (action == "mouse") {
        // Both ends are included: 639 and 199 are accepted, 640 and 200 are not.
        auto x = number_in(first, 0, 639);
        auto y = number_in(second, 0, 199);
        if (!x || !y) {
            return "mouse expects a position x 0..639 and y 0..199, not " +
                   quoted(std::string(first) + " " + std::string(second));
        }
        e.mouse_x = *x;
        e.mouse_y = *y;
    } else {
        auto button = number_in(first, 1, 3);
        if (!button || (second != "down" && second != "up")) {
            return "mouse-button expects a button 1..3 (left, right, middle) and down or up, "
                   "not " +
                   quoted(std::string(first) + " " + std::string(second));
        }
        e.kind = event_kind::mouse_button;
        e.mouse_button = *button;
        e.pressed = second == "down";
    }
    out.push_back(e);
    return {};
}

// Parses one line into `out`; an empty string on success, else what was
// expected.
std::string parse_line(std::string_view line, std::vector<script_event>& out) {
    std::string_view rest = strip_comment(line);
    std::string_view frame_word = next_word(rest);
    // An empty line, or one holding only a comment, is a success that adds no event.
    if (frame_word.empty()) {
        return {};
    }
    uint32_t frame = 0;
    auto [end, ec] =
        std::from_chars(frame_word.data(), frame_word.data() + frame_word.size(), frame);
    // The count is unsigned: "-1" fails, and so does 4294967296, one more than fits in 32 bits.
    if (ec != std::errc{} || end != frame_word.data() + frame_word.size()) {
        return "expected a frame count (a whole number) first, not " + quoted(frame_word);
    }
    std::string_view action = next_word(rest);
    if (action.empty()) {
        return "expected an action after the frame count: " + std::string(actions);
    }
    // What is left is typed as it stands, blanks between words included, as `type` does not split
    // it. Blanks at either end are lost here, so a script writes "\s" for them.
    rest = trim(rest);
    if (action == "mouse" || action == "mouse-button") {
        return parse_mouse(frame, action, rest, out);
    }
    if (action == "joy") {
        return parse_joy(frame, rest, out);
    }
    if (action == "button") {
        return parse_button(frame, rest, out);
    }
    if (action == "type") {
        if (rest.empty()) {
            return "type expects the text to type";
        }
        std::string error;
        auto text = unescape(rest, error);
        if (!text) {
            return "type expects " + error;
        }
        out.push_back(script_event{frame, event_kind::type, {}, *text});
        return {};
    }
    if (action != "screenshot" && action != "down" && action != "up" && action != "tap") {
        return "unknown action " + quoted(action) + "; expected " + std::string(actions);
    }
    // A single word, so a screenshot's file name cannot contain blanks.
    std::string_view argument = next_word(rest);
    if (!trim(rest).empty()) {
        return std::string(action) + " takes one argument; unexpected " + quoted(trim(rest));
    }
    if (action == "screenshot") {
        if (argument.empty()) {
            return "screenshot expects a file name";
        }
        out.push_back(script_event{frame, event_kind::screenshot, {}, std::string(argument)});
        return {};
    }
    if (argument.empty()) {
        return std::string(action) + " expects " + std::string(key_name_examples);
    }
    auto key = key_by_name(argument);
    if (!key) {
        return "unknown key " + quoted(argument) + "; expected " + std::string(key_name_examples);
    }
    if (action == "down" || action == "tap") {
        out.push_back(script_event{frame, event_kind::key_down, *key, {}});
    }
    if (action == "up" || action == "tap") {
        // For a tap the press is already in `out` at this point; parse_script drops the whole list
        // on an error, so it does not remain there alone.
        if (action == "tap" && frame == UINT32_MAX) {
            return "tap needs a frame before the last one";
        }
        uint32_t up_frame = action == "tap" ? frame + 1 : frame;
        out.push_back(script_event{up_frame, event_kind::key_up, *key, {}});
    }
    return {};
}

}  // namespace

script_result parse_script(std::string_view text) {
    script_result result;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        // For a last line without a line feed `end` is npos: substr then takes all that is left,
        // and the text becomes empty, which ends the loop.
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The length is measured on the raw line, so a comment and a carriage return count towards
        // the limit.
        std::string error =
            line.size() > max_script_line
                ? "line too long (more than " + std::to_string(max_script_line) + " characters)"
                : parse_line(line, result.events);
        if (!error.empty()) {
            // All or nothing: a caller gets either the complete list or an error with no events.
            result.events.clear();
            result.error_line = line_number;
            result.error = error;
            return result;
        }
    }
    // Needed even for a script written in order, as a tap adds its release a frame ahead. "10 tap
    // a" and "10 tap b" add 10, 11, 10, 11; sorted, both presses come before both releases.
    // Stable, so that events of one frame keep the order of the script.
    std::stable_sort(
        result.events.begin(), result.events.end(),
        [](const script_event& a, const script_event& b) { return a.frame < b.frame; });
    return result;
}

}  // namespace host
