/*
 * Reads a script's text into a list of events in the order they are to happen. parse_script cuts
 * the text into lines; parse_line drops the comment, reads the time key with parse_when, finds the
 * action in script_actions and hands the remaining words to that row's parser. The parsers append
 * to one shared vector and return an empty string or a message saying what was expected. The first
 * message ends the reading and empties the vector; otherwise a stable sort follows the last line.
 * The same table supplies the action names for messages and usage text.
 */
#include "host/script/script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "host/terminal/outside_text.h"

namespace host {
namespace {

// The carriage return counts as blank, so lines ending in CR LF read the same as those ending in
// LF.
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
    // At the end of the line the word comes back empty, which the parsers treat as a missing
    // argument. The views point into the caller's text, which must outlive them.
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
        // The character after a backslash is skipped whatever it is, so in "\\\\# note" the two
        // backslashes pair up and the '#' still starts a comment. The escapes stay in the line for
        // unescape to resolve.
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
        } else if (line[i] == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

// Shown in error messages; keep it in step with the cases of the switch in unescape.
constexpr std::string_view escapes = "\\n, \\e, \\t, \\s, \\#, \\\\ or \\xHH";

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Console characters and file names: "\n" Enter, "\e" Esc, "\t" Tab, "\s"
// a space (for one at either end of a text, or in a name), "\#", "\\" and
// "\xHH" any other byte.
std::optional<std::string> unescape(std::string_view text, std::string& error) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Moves on to the character that names the escape; a backslash that ends the text has
        // none.
        if (++i == text.size()) {
            error = "a character after '\\' (" + std::string(escapes) + ")";
            return std::nullopt;
        }
        switch (text[i]) {
            case 'n':
                // Enter is a carriage return here, not a line feed; escaped_text writes it back as
                // "\\n".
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
            case 'x': {
                // The bounds are tested before each read, so digits cut off by the end of the text
                // fail just like wrong ones.
                int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
                int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    // The quote starts at the backslash, at i - 1, and is clipped to what is left:
                    // for "ab\\x4" i is 3 of 5, so min(4, 3) quotes the three characters "\\x4".
                    error =
                        "two hexadecimal digits after \\x, not " +
                        quoted(text.substr(i - 1, std::min<std::size_t>(4, text.size() - i + 1)));
                    return std::nullopt;
                }
                // "\\x41" gives 4 * 16 + 1 = 65, 'A'. Afterwards i rests on the last digit, and
                // the loop steps past it.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                error = std::string(escapes) + ", not " + quoted(text.substr(i - 1, 2));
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
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // The range test also refuses "nan", for which both comparisons are false. `out` may have been
    // written even when the result is false, so callers must then drop the event.
    return ec == std::errc{} && end == word.data() + word.size() && out >= -1.0 && out <= 1.0;
}

// A whole number from first to last, or nothing.
std::optional<int> number_in(std::string_view word, int first, int last) {
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc{} || end != word.data() + word.size() || value < first ||
        value > last) {
        return std::nullopt;
    }
    return value;
}

// The event one step after `e`: the next frame, or the next start-up read.
bool step_on(script_event& e) {
    if (e.read > 0) {
        // Wrapping round to 0 would turn the event into a frame event, because read 0 means that
        // `frame` counts.
        if (e.read == UINT64_MAX) {
            return false;
        }
        ++e.read;
        return true;
    }
    // A wrapped frame would sort the release ahead of its press.
    if (e.frame == UINT32_MAX) {
        return false;
    }
    ++e.frame;
    return true;
}

constexpr std::string_view tap_at_the_end = "tap needs a frame before the last one";

// "down", "up" or "tap" (down, then up one step later) as `at`.
std::string press(std::string_view how, script_event at, event_kind down, event_kind up,
                  std::vector<script_event>& out) {
    // `how` must already be one of the three words, since any other would push both events at the
    // same moment. `at` is a copy, so stepping it leaves the pushed down event alone: a tap at
    // frame 100 gives down at 100 and up at 101.
    if (how != "up") {
        at.kind = down;
        out.push_back(at);
    }
    if (how != "down") {
        // The down event is already in `out` when this fails; parse_script clears the vector on
        // any error.
        if (how == "tap" && !step_on(at)) {
            return std::string(tap_at_the_end);
        }
        at.kind = up;
        out.push_back(at);
    }
    return {};
}

// Each parser reads the words after the action into events keyed as `at`;
// an empty string on success, else what was expected.
using action_parser = std::string (*)(std::string_view action, script_event at,
                                      std::string_view rest, std::vector<script_event>& out);

// Serves down, up and tap alike: the action word itself is passed to press as `how`.
std::string parse_key(std::string_view action, script_event at, std::string_view rest,
                      std::vector<script_event>& out) {
    std::string_view argument = next_word(rest);
    if (!trim(rest).empty()) {
        return std::string(action) + " takes one argument; unexpected " + quoted(trim(rest));
    }
    if (argument.empty()) {
        return std::string(action) + " expects " + std::string(key_name_examples);
    }
    auto key = key_by_name(argument);
    if (!key) {
        return "unknown key " + quoted(argument) + "; expected " + std::string(key_name_examples);
    }
    at.key = *key;
    return press(action, at, event_kind::key_down, event_kind::key_up, out);
}

std::string parse_type(std::string_view, script_event at, std::string_view rest,
                       std::vector<script_event>& out) {
    // Takes the whole rest of the line, inner blanks included. Trimming comes before unescape, so
    // a "\\s" at either end survives as a space.
    rest = trim(rest);
    if (rest.empty()) {
        return "type expects the text to type";
    }
    std::string error;
    auto text = unescape(rest, error);
    if (!text) {
        return "type expects " + error;
    }
    at.kind = event_kind::type;
    at.text = *text;
    out.push_back(at);
    return {};
}

std::string parse_screenshot(std::string_view, script_event at, std::string_view rest,
                             std::vector<script_event>& out) {
    // The name is a single word, so a space within it has to be written as an escape.
    std::string_view word = next_word(rest);
    if (!trim(rest).empty()) {
        return "screenshot takes one argument; unexpected " + quoted(trim(rest));
    }
    if (word.empty()) {
        return "screenshot expects a file name";
    }
    std::string error;
    auto file = unescape(word, error);
    if (!file) {
        return "screenshot expects a file name with " + error;
    }
    // A zero byte would end the name early wherever it is used as a C string.
    if (file->find('\0') != std::string::npos) {
        return "screenshot expects a file name; no name holds \\x00";
    }
    at.kind = event_kind::screenshot;
    at.text = *file;
    out.push_back(at);
    return {};
}

std::string parse_joy(std::string_view, script_event at, std::string_view rest,
                      std::vector<script_event>& out) {
    constexpr std::string_view expected =
        "joy expects a stick (1 or 2) and its x and y from -1.0 to 1.0, such as 'joy 1 -1.0 0.0'";
    at.kind = event_kind::joy;
    // Each call removes its word from `rest`, so the three must run in this order. Missing words
    // come back empty and fail the checks below.
    std::string_view stick = next_word(rest);
    std::string_view x = next_word(rest);
    std::string_view y = next_word(rest);
    if (!one_or_two(stick, at.stick) || !stick_position(x, at.x) || !stick_position(y, at.y) ||
        !trim(rest).empty()) {
        return std::string(expected);
    }
    out.push_back(at);
    return {};
}

std::string parse_button(std::string_view, script_event at, std::string_view rest,
                         std::vector<script_event>& out) {
    constexpr std::string_view expected =
        "button expects a stick (1 or 2), a button (1 or 2) and down, up or tap, such as "
        "'button 1 1 tap'";
    std::string_view stick = next_word(rest);
    std::string_view button = next_word(rest);
    std::string_view action = next_word(rest);
    // press doesn't check its word, so anything else has to be stopped here.
    bool known = action == "down" || action == "up" || action == "tap";
    if (!one_or_two(stick, at.stick) || !one_or_two(button, at.button) || !known ||
        !trim(rest).empty()) {
        return std::string(expected);
    }
    return press(action, at, event_kind::button_down, event_kind::button_up, out);
}

// "mouse X Y" and "mouse-button N down|up", the words after the action.
std::string parse_mouse(std::string_view action, script_event at, std::string_view rest,
                        std::vector<script_event>& out) {
    std::string_view first = next_word(rest);
    std::string_view second = next_word(rest);
    if (!trim(rest).empty()) {
        return std::string(action) + " takes two arguments; unexpected " + quoted(trim(rest));
    }
    // Both mouse actions have two arguments and share the code above; the action word decides how
    // they are read.
    if (action == "mouse") {
        auto x = number_in(first, 0, 639);
        auto y = number_in(second, 0, 199);
        if (!x || !y) {
            return "mouse expects a position x 0..639 and y 0..199, not " +
                   quoted(std::string(first) + " " + std::string(second));
        }
        at.kind = event_kind::mouse_move;
        at.mouse_x = *x;
        at.mouse_y = *y;
    } else {
        // There is no tap for mouse buttons: a line gives one event, with `pressed` telling down
        // from up.
        auto button = number_in(first, 1, 3);
        if (!button || (second != "down" && second != "up")) {
            return "mouse-button expects a button 1..3 (left, right, middle) and down or up, "
                   "not " +
                   quoted(std::string(first) + " " + std::string(second));
        }
        at.kind = event_kind::mouse_button;
        at.mouse_button = *button;
        at.pressed = second == "down";
    }
    out.push_back(at);
    return {};
}

// The name is more than a label: parse_key passes it on to press, and parse_mouse compares it with
// "mouse". Renaming such a row means changing those tests too.
struct script_action {
    std::string_view name;
    std::string_view arguments;  // as the usage text shows them
    action_parser parse;
};

// Every action a script line may have; the parser, its messages, the usage
// text and the README's list all come from here.
constexpr std::array<script_action, 9> script_actions{{
    {"down", "KEY", parse_key},
    {"up", "KEY", parse_key},
    {"tap", "KEY", parse_key},
    {"type", "TEXT", parse_type},
    {"screenshot", "FILE", parse_screenshot},
    {"joy", "STICK X Y", parse_joy},
    {"button", "STICK BUTTON down|up|tap", parse_button},
    {"mouse", "X Y", parse_mouse},
    {"mouse-button", "BUTTON down|up", parse_mouse},
}};

// The names, "down, up, ... or mouse-button", for messages.
std::string action_names() {
    std::string out;
    for (std::size_t i = 0; i < script_actions.size(); ++i) {
        if (i > 0) {
            // " or " goes before the last name only, the others are joined by commas: "..., mouse
            // or mouse-button".
            out += i + 1 == script_actions.size() ? " or " : ", ";
        }
        out += script_actions[i].name;
    }
    return out;
}

// `open` and `close` go round each action together with its arguments, so backquotes give "`down
// KEY`, `up KEY`".
std::string action_list(std::string_view open, std::string_view close) {
    std::string out;
    for (const script_action& a : script_actions) {
        if (!out.empty()) {
            out += ", ";
        }
        out += std::string(open) + std::string(a.name) + " " + std::string(a.arguments) +
               std::string(close);
    }
    return out;
}

constexpr std::string_view frame_expected = "expected a frame count (a whole number) first, not ";

// The line's key: a frame count, or "@N" for the N-th input read before the
// first frame.
std::string parse_when(std::string_view word, script_event& at) {
    bool startup = word.starts_with('@');
    std::string_view number = startup ? word.substr(1) : word;
    // Generic because the two fields differ in width: 4294967296 is too large for the 32-bit frame
    // but fits the 64-bit read. Signs are refused, as from_chars takes none for unsigned types.
    auto parse = [&](auto& value) {
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        return !number.empty() && ec == std::errc{} && end == number.data() + number.size();
    };
    if (startup) {
        // Read 0 is refused because it marks an event keyed to a frame.
        if (!parse(at.read) || at.read == 0) {
            return "expected a start-up read after '@' (a whole number from 1), not " +
                   quoted(word);
        }
        return {};
    }
    if (!parse(at.frame)) {
        return std::string(frame_expected) + quoted(word) +
               " (or @N: the program's N-th input read before the first frame)";
    }
    return {};
}

std::string parse_line(std::string_view line, std::vector<script_event>& out) {
    std::string_view rest = strip_comment(line);
    std::string_view when = next_word(rest);
    // A blank line or one with only a comment is a success that adds no events.
    if (when.empty()) {
        return {};
    }
    script_event at;
    if (std::string error = parse_when(when, at); !error.empty()) {
        return error;
    }
    std::string_view action = next_word(rest);
    if (action.empty()) {
        return "expected an action after the frame count: " + action_names();
    }
    for (const script_action& a : script_actions) {
        // Action names must match exactly, capitals included, unlike key names.
        if (a.name == action) {
            return a.parse(action, at, rest, out);
        }
    }
    return "unknown action " + quoted(action) + "; expected " + action_names();
}

}  // namespace

bool comes_before(const script_event& a, const script_event& b) {
    // Start-up reads come before every frame, frame 0 included.
    if ((a.read > 0) != (b.read > 0)) {
        return a.read > 0;
    }
    // Events at the same moment come out equal, neither before the other, which leaves their order
    // to the stable sort. Lines keyed 30, @31 and 0 end up as @31, 0, 30.
    return a.read > 0 ? a.read < b.read : a.frame < b.frame;
}

std::string recording_head(std::string_view about, std::string_view version) {
    // The closing bracket is part of what parse_script looks for in a recording's first line; the
    // leading "# " isn't added here.
    return std::string(about) + std::string(recording_mark) + std::string(version) + ")";
}

script_result parse_script(std::string_view text) {
    script_result result;
    std::string_view head = text.substr(0, text.find('\n'));
    bool recording = head.starts_with("# ") && head.ends_with(")") &&
                     head.find(recording_mark) != std::string_view::npos;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The newline goes with its line, so a text that ends in one doesn't count an extra empty
        // line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A line cut short can still parse, as "60 mouse 320 10" does when the last 0 of 100 is
        // lost. It is therefore dropped unread, without an error, and the events before it are
        // kept. Other scripts may end without a newline.
        if (recording && end == std::string_view::npos) {
            result.left_out_line = line_number;
            break;
        }
        std::string error =
            line.size() > max_script_line
                ? "line too long (more than " + std::to_string(max_script_line) + " characters)"
                : parse_line(line, result.events);
        if (!error.empty()) {
            // Callers get either every event or none, never the part before the error.
            result.events.clear();
            result.error_line = line_number;
            result.error = error;
            return result;
        }
    }
    // Stability keeps file order within a frame or read. With "10 tap a" followed by "11 down a",
    // the tap's release at 11 stays ahead of the new press at 11.
    std::stable_sort(result.events.begin(), result.events.end(), comes_before);
    return result;
}

std::string script_actions_text() {
    return action_list("", "");
}

std::string script_actions_markdown() {
    return action_list("`", "`");
}

}  // namespace host
