/*
 * Turns key names and scan-code numbers into pc_key values, and those values into keyboard bytes
 * or back into labels. The constant table named_keys serves both directions: key_by_name searches
 * it by name and key_label by key, each from the top, so the order of rows matters. Text that
 * matches no row may still be read as a number by key_by_number. scan_bytes works from the key's
 * fields alone and doesn't consult the table.
 */
#include "host/script/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

namespace host {
namespace {

// Names must be in lower case, since key_by_name lowers its input and then compares exactly. Two
// rows may share a key; the upper one then supplies the label.
struct named_key {
    std::string_view name;
    pc_key key;
};

constexpr pc_key plain(uint8_t make) {
    return pc_key{make, false, key_sequence::single};
}
// The prefix flag alone separates some pairs: 0x1c is "enter" when plain and "kpenter" when grey.
constexpr pc_key grey(uint8_t make) {
    return pc_key{make, true, key_sequence::single};
}

// Set 1, the XT layout the BIOS and the programs know.
constexpr std::array named_keys{
    named_key{"esc", plain(0x01)},
    named_key{"escape", plain(0x01)},
    named_key{"1", plain(0x02)},
    named_key{"2", plain(0x03)},
    named_key{"3", plain(0x04)},
    named_key{"4", plain(0x05)},
    named_key{"5", plain(0x06)},
    named_key{"6", plain(0x07)},
    named_key{"7", plain(0x08)},
    named_key{"8", plain(0x09)},
    named_key{"9", plain(0x0a)},
    named_key{"0", plain(0x0b)},
    named_key{"minus", plain(0x0c)},
    named_key{"equals", plain(0x0d)},
    named_key{"backspace", plain(0x0e)},
    named_key{"tab", plain(0x0f)},
    named_key{"q", plain(0x10)},
    named_key{"w", plain(0x11)},
    named_key{"e", plain(0x12)},
    named_key{"r", plain(0x13)},
    named_key{"t", plain(0x14)},
    named_key{"y", plain(0x15)},
    named_key{"u", plain(0x16)},
    named_key{"i", plain(0x17)},
    named_key{"o", plain(0x18)},
    named_key{"p", plain(0x19)},
    named_key{"lbracket", plain(0x1a)},
    named_key{"rbracket", plain(0x1b)},
    named_key{"enter", plain(0x1c)},
    named_key{"return", plain(0x1c)},
    named_key{"lctrl", plain(0x1d)},
    named_key{"ctrl", plain(0x1d)},
    named_key{"a", plain(0x1e)},
    named_key{"s", plain(0x1f)},
    named_key{"d", plain(0x20)},
    named_key{"f", plain(0x21)},
    named_key{"g", plain(0x22)},
    named_key{"h", plain(0x23)},
    named_key{"j", plain(0x24)},
    named_key{"k", plain(0x25)},
    named_key{"l", plain(0x26)},
    named_key{"semicolon", plain(0x27)},
    named_key{"apostrophe", plain(0x28)},
    named_key{"grave", plain(0x29)},
    named_key{"lshift", plain(0x2a)},
    named_key{"shift", plain(0x2a)},
    named_key{"backslash", plain(0x2b)},
    named_key{"z", plain(0x2c)},
    named_key{"x", plain(0x2d)},
    named_key{"c", plain(0x2e)},
    named_key{"v", plain(0x2f)},
    named_key{"b", plain(0x30)},
    named_key{"n", plain(0x31)},
    named_key{"m", plain(0x32)},
    named_key{"comma", plain(0x33)},
    named_key{"period", plain(0x34)},
    named_key{"slash", plain(0x35)},
    named_key{"rshift", plain(0x36)},
    named_key{"kpmultiply", plain(0x37)},
    named_key{"lalt", plain(0x38)},
    named_key{"alt", plain(0x38)},
    named_key{"space", plain(0x39)},
    named_key{"capslock", plain(0x3a)},
    named_key{"f1", plain(0x3b)},
    named_key{"f2", plain(0x3c)},
    named_key{"f3", plain(0x3d)},
    named_key{"f4", plain(0x3e)},
    named_key{"f5", plain(0x3f)},
    named_key{"f6", plain(0x40)},
    named_key{"f7", plain(0x41)},
    named_key{"f8", plain(0x42)},
    named_key{"f9", plain(0x43)},
    named_key{"f10", plain(0x44)},
    named_key{"numlock", plain(0x45)},
    named_key{"scrolllock", plain(0x46)},
    named_key{"kp7", plain(0x47)},
    named_key{"kp8", plain(0x48)},
    named_key{"kp9", plain(0x49)},
    named_key{"kpminus", plain(0x4a)},
    named_key{"kp4", plain(0x4b)},
    named_key{"kp5", plain(0x4c)},
    named_key{"kp6", plain(0x4d)},
    named_key{"kpplus", plain(0x4e)},
    named_key{"kp1", plain(0x4f)},
    named_key{"kp2", plain(0x50)},
    named_key{"kp3", plain(0x51)},
    named_key{"kp0", plain(0x52)},
    named_key{"kpperiod", plain(0x53)},
    named_key{"nonusbackslash", plain(0x56)},
    named_key{"f11", plain(0x57)},
    named_key{"f12", plain(0x58)},
    named_key{"kpenter", grey(0x1c)},
    named_key{"rctrl", grey(0x1d)},
    named_key{"kpdivide", grey(0x35)},
    named_key{"printscreen", pc_key{0x37, true, key_sequence::print_screen}},
    named_key{"ralt", grey(0x38)},
    named_key{"home", grey(0x47)},
    named_key{"up", grey(0x48)},
    named_key{"pageup", grey(0x49)},
    named_key{"left", grey(0x4b)},
    named_key{"right", grey(0x4d)},
    named_key{"end", grey(0x4f)},
    named_key{"down", grey(0x50)},
    named_key{"pagedown", grey(0x51)},
    named_key{"insert", grey(0x52)},
    named_key{"delete", grey(0x53)},
    named_key{"lgui", grey(0x5b)},
    named_key{"rgui", grey(0x5c)},
    named_key{"menu", grey(0x5d)},
    named_key{"pause", pc_key{0x45, false, key_sequence::pause}},
};

std::optional<pc_key> key_by_number(std::string_view text) {
    int base = 10;
    // from_chars takes no "0x" itself, so it is cut off here. A bare "0x" stays in base 10 and
    // fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Digits must fill the whole text: "12z" stops early and is refused, as is a number too large
    // for unsigned.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    uint8_t make = static_cast<uint8_t>(value & 0xff);
    // All the bits above the low byte are compared, so 0xe04b splits into prefix e0 and make 4b,
    // while 0x1e04b leaves 0x1e0 and is refused.
    bool extended = (value >> 8) == 0xe0;
    // Bit 7 marks a release in scan_bytes, so a make code must lie below 0x80.
    if (make == 0 || make >= 0x80 || (value > 0xff && !extended)) {
        return std::nullopt;
    }
    return pc_key{make, extended, key_sequence::single};
}

}  // namespace

std::optional<pc_key> key_by_name(std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The table goes before numbers, so "7" is the digit key with make code 0x08, not scan code 7.
    // "75" matches no row and becomes 0x4b, the key "kp4".
    for (const named_key& k : named_keys) {
        if (k.name == lower) {
            return k.key;
        }
    }
    if (!lower.empty() && std::isdigit(static_cast<unsigned char>(lower[0])) && lower.size() > 1) {
        return key_by_number(lower);
    }
    return std::nullopt;
}

std::vector<uint8_t> scan_bytes(pc_key key, bool down) {
    if (key.sequence == key_sequence::pause) {
        // Pause sends its whole sequence at once when pressed, nothing on release.
        if (!down) {
            return {};
        }
        // The second half repeats the first with bit 7 set: 1d becomes 9d and 45 becomes c5.
        return {0xe1, 0x1d, 0x45, 0xe1, 0x9d, 0xc5};
    }
    if (key.sequence == key_sequence::print_screen) {
        if (down) {
            return {0xe0, 0x2a, 0xe0, 0x37};
        }
        // The release undoes the press in reverse order: 37 comes up as b7 first, then 2a as aa.
        return {0xe0, 0xb7, 0xe0, 0xaa};
    }
    // Releasing "up", make 0x48 with the prefix, gives e0 c8.
    uint8_t code = down ? key.make : static_cast<uint8_t>(key.make | 0x80);
    if (key.extended) {
        return {0xe0, code};
    }
    return {code};
}

std::string key_label(pc_key key) {
    for (const named_key& k : named_keys) {
        // All three fields are compared, so a key read from "0xe037" isn't "printscreen": its
        // sequence is single, and it is labelled by number.
        if (k.key == key) {
            return std::string(k.name);
        }
    }
    char number[16];
    // Two padded digits keep the prefix in its place: make 0x05 gives "0xe005", whereas "0xe05"
    // would be refused by key_by_number.
    std::snprintf(number, sizeof number, key.extended ? "0xe0%02x" : "0x%02x", key.make);
    return number;
}

}  // namespace host
