#pragma once
// The PC's keys by name and their set-1 scan codes, as the keyboard sends
// them: a make code when a key goes down (again at each auto-repeat), the
// make code + 80h when it comes up, both after an E0h prefix for the grey
// keys. Scripts name keys with these; the window host maps its physical
// keys onto them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Pause and Print Screen send sequences of their own.
enum class key_sequence : uint8_t { single, pause, print_screen };

// One key of the PC keyboard, as its scan codes.
struct pc_key {
    uint8_t make = 0;                              // 01h..7Fh
    bool extended = false;                         // sent after an E0h prefix
    key_sequence sequence = key_sequence::single;  // single for all but two keys
    // The same key.
    bool operator==(const pc_key&) const = default;
};

// A key by its name ("esc", "left", "a", "f1", "kp5", ...), case ignored, or
// by its scan code ("0x01", "75", "0xe04b" for a grey key). Nothing for
// anything else.
std::optional<pc_key> key_by_name(std::string_view name);

// The bytes the keyboard sends when the key goes down (or repeats) or up.
std::vector<uint8_t> scan_bytes(pc_key key, bool down);

// The key's first name, or its scan code ("0x54", "0xe06f") when it has none;
// key_by_name gives the key back.
std::string key_label(pc_key key);

// A few names, for messages about unknown keys.
constexpr std::string_view key_name_examples =
    "a key name such as esc, enter, space, left, a, 7, f1, lshift, kp8, or a scan code "
    "such as 0x01 or 0xe04b";

}  // namespace host
