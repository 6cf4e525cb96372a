/*
 * Checks that a key's name or numeric code is looked up to a key, that the key expands to the
 * expected bytes for press and release, and that malformed names yield no key.
 */
#include "host/script/key_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

struct key_case {
    const char* name;
    bytes make;
    // Empty for a key that sends nothing when let go, as pause does.
    bytes release;
};

TEST(key_names, names_and_codes_give_the_set_1_bytes) {
    // A single digit names the key with that digit, so "1" gives 0x02, while "75" is a decimal
    // code, 0x4b. Release sets bit 7 of the code and keeps an 0xe0 prefix: 0x4b becomes 0xcb.
    const key_case cases[] = {
        {"esc", {0x01}, {0x81}},
        {"ESC", {0x01}, {0x81}},
        {"a", {0x1e}, {0x9e}},
        {"z", {0x2c}, {0xac}},
        {"1", {0x02}, {0x82}},
        {"0", {0x0b}, {0x8b}},
        {"enter", {0x1c}, {0x9c}},
        {"space", {0x39}, {0xb9}},
        {"f1", {0x3b}, {0xbb}},
        {"f10", {0x44}, {0xc4}},
        {"f11", {0x57}, {0xd7}},
        {"f12", {0x58}, {0xd8}},
        {"lshift", {0x2a}, {0xaa}},
        {"rshift", {0x36}, {0xb6}},
        {"kp8", {0x48}, {0xc8}},  // the keypad's 8 is the plain code of Up
        {"up", {0xe0, 0x48}, {0xe0, 0xc8}},
        {"down", {0xe0, 0x50}, {0xe0, 0xd0}},
        {"left", {0xe0, 0x4b}, {0xe0, 0xcb}},
        {"right", {0xe0, 0x4d}, {0xe0, 0xcd}},
        {"kpenter", {0xe0, 0x1c}, {0xe0, 0x9c}},
        {"rctrl", {0xe0, 0x1d}, {0xe0, 0x9d}},
        {"ralt", {0xe0, 0x38}, {0xe0, 0xb8}},
        {"pause", {0xe1, 0x1d, 0x45, 0xe1, 0x9d, 0xc5}, {}},
        {"numlock", {0x45}, {0xc5}},
        {"printscreen", {0xe0, 0x2a, 0xe0, 0x37}, {0xe0, 0xb7, 0xe0, 0xaa}},
        {"0x01", {0x01}, {0x81}},
        {"75", {0x4b}, {0xcb}},
        {"0x4B", {0x4b}, {0xcb}},
        {"0xe04b", {0xe0, 0x4b}, {0xe0, 0xcb}},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        auto key = host::key_by_name(c.name);
        // Stops the whole test, since the lines below dereference the optional.
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(host::scan_bytes(*key, true), c.make);
        EXPECT_EQ(host::scan_bytes(*key, false), c.release);
    }
}

TEST(key_names, refuses_what_is_no_key) {
    // Codes must lie in 1 to 0x7f, also after an 0xe0 prefix.
    for (const char* name : {"", "foo", "f13", "0x00", "0x80", "0xff", "0x1ff", "0xe000", "0xe080",
                             "128", "-1", "0x", "kp", "esc2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(host::key_by_name(name).has_value());
    }
}

}  // namespace
