/*
 * Writes events as script lines that parse_script can read back. script_lines is the outer step:
 * it cuts long typed text into pieces and ends each line, while script_line builds one line from
 * the time key, the action and its arguments. Typed text and file names pass through separate
 * escapers, because the reader takes the first to the end of the line and the second as one word.
 * written_stick_position stands apart and isn't called by the others.
 */
#include "host/script/script_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"

namespace host {
namespace {

// The fewest digits that read back as `value`.
std::string number(double value) {
    char text[32];
    // Seventeen significant digits are enough for any double, so the loop ends on an exact text:
    // 0.5 needs one digit, 0.125 three.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

std::string hex_byte(unsigned char c) {
    constexpr char digits[] = "0123456789abcdef";
    return {'\\', 'x', digits[c >> 4], digits[c & 15]};
}

// The most characters `c` takes in escaped_text.
std::size_t longest_escape(char c) {
    // Must follow the cases of escaped_text. A space counts as 2 although it takes 1 inside a
    // text, since it becomes "\\s" if a piece ends there.
    auto byte = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\r' || c == 0x1b || c == '\t' || c == '#' || c == '\\') {
        return 2;
    }
    return byte < 0x20 || byte >= 0x7f ? 4 : 1;
}

std::string when(const script_event& e) {
    return e.read > 0 ? "@" + std::to_string(e.read) : std::to_string(e.frame);
}

}  // namespace

std::string escaped_text(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // parse_type trims blanks at both ends, so a space there has to be escaped to survive.
        bool at_an_end = i == 0 || i + 1 == text.size();
        switch (c) {
            case '\r':
                out += "\\n";
                break;
            case 0x1b:
                out += "\\e";
                break;
            case '\t':
                out += "\\t";
                break;
            case '#':
                out += "\\#";
                break;
            case '\\':
                out += "\\\\";
                break;
            case ' ':
                out += at_an_end ? "\\s" : " ";
                break;
            default:
                // A line feed lands here and becomes "\\x0a", so the text can't break its line.
                if (c < 0x20 || c >= 0x7f) {
                    out += hex_byte(c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string escaped_name(std::string_view name) {
    std::string out;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        // Every space is escaped, not just those at the ends, because the reader stops a file name
        // at the first blank.
        if (byte <= ' ' || byte >= 0x7f || c == '#' || c == '\\') {
            out += hex_byte(byte);
        } else {
            out += c;
        }
    }
    return out;
}

double written_stick_position(double position) {
    int step = pc::joystick_step(position);
    double middle = pc::joystick_step_middle(step);
    double rounded = std::round(middle * 10000.0) / 10000.0;
    // Rounding to four decimals, as 0.123456 to 0.1235, could leave the step; the unrounded middle
    // is then used.
    return pc::joystick_step(rounded) == step ? rounded : middle;
}

std::string script_line(const script_event& e) {
    std::string line = when(e) + " ";
    switch (e.kind) {
        case event_kind::key_down:
            return line + "down " + key_label(e.key);
        case event_kind::key_up:
            return line + "up " + key_label(e.key);
        case event_kind::type:
            return line + "type " + escaped_text(e.text);
        case event_kind::screenshot:
            return line + "screenshot " + escaped_name(e.text);
        case event_kind::joy:
            return line + "joy " + std::to_string(e.stick) + " " + number(e.x) + " " + number(e.y);
        case event_kind::button_down:
        case event_kind::button_up:
            return line + "button " + std::to_string(e.stick) + " " + std::to_string(e.button) +
                   (e.kind == event_kind::button_down ? " down" : " up");
        case event_kind::mouse_move:
            return line + "mouse " + std::to_string(e.mouse_x) + " " + std::to_string(e.mouse_y);
        case event_kind::mouse_button:
            return line + "mouse-button " + std::to_string(e.mouse_button) +
                   (e.pressed ? " down" : " up");
    }
    // Every listed kind has returned by now; only a value outside the enum gets here.
    return line;
}

std::string script_lines(const script_event& e) {
    if (e.kind != event_kind::type) {
        return script_line(e) + "\n";
    }
    // Text that types nothing is no line: `type` needs some.
    std::string lines;
    std::string_view text = e.text;
    while (!text.empty()) {
        std::size_t length = 0;
        // Counts how many characters fit within the limit. The limit must hold at least one
        // 4-character escape, or `length` would stay 0 and the outer loop would never end.
        for (std::size_t width = 0; length < text.size(); ++length) {
            width += longest_escape(text[length]);
            if (width > type_line_limit) {
                break;
            }
        }
        // Each piece keeps the same frame or read, and the reader's stable sort keeps the pieces
        // in order, so together they type the whole text.
        script_event part = e;
        part.text = std::string(text.substr(0, length));
        lines += script_line(part) + "\n";
        text.remove_prefix(length);
    }
    return lines;
}

}  // namespace host
