/*
 * Gives script text to host::parse_script and checks what comes back: a good script yields events
 * in frame order with their fields filled in, a refused one yields an error line, a message and no
 * events. The tests for good scripts look into the events themselves, while bad scripts stand in
 * tables of bad_line that expect_rejected runs through. Each test parses its own text and keeps
 * nothing for the next. An error_line of 0 means the script was taken, so it is asserted before
 * the events are indexed.
 */
#include "host/script/script.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace {

using host::event_kind;

// The lines stand out of order, and those of one frame must keep the order they were written in:
// at frame 30 the release of right comes before the press of 0xe04b. The one tap becomes two
// events, at 100 and 101, so six lines with actions give seven events; the comment, the blank line
// and the carriage return before a line feed give none.
TEST(script, events_come_in_order_of_frame_and_a_tap_is_down_then_up) {
    auto r = host::parse_script(
        "# a comment line\n"
        "100  tap   esc          # down now, up one frame later\n"
        "\n"
        "0    down  right\r\n"
        "30   up    right\n"
        "50   screenshot out.png\n"
        "30   down  0xe04b\n"
        "0    type  y\\n\n");
    ASSERT_EQ(r.error_line, 0) << r.error;
    // Has to stop the test when it fails: the loop below indexes expected, which has seven
    // entries, by the number of events.
    ASSERT_EQ(r.events.size(), 7u);
    const struct {
        uint32_t frame;
        event_kind kind;
    } expected[] = {{0, event_kind::key_down},    {0, event_kind::type},
                    {30, event_kind::key_up},     {30, event_kind::key_down},
                    {50, event_kind::screenshot}, {100, event_kind::key_down},
                    {101, event_kind::key_up}};
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.events[i].frame, expected[i].frame);
        EXPECT_EQ(r.events[i].kind, expected[i].kind);
    }
    EXPECT_EQ(r.events[0].key, *host::key_by_name("right"));
    // The script holds a backslash and an n here, which the parser turns into a carriage return,
    // not a line feed.
    EXPECT_EQ(r.events[1].text, "y\r");
    EXPECT_EQ(r.events[3].key, *host::key_by_name("left"));
    EXPECT_EQ(r.events[4].text, "out.png");
    EXPECT_EQ(r.events[5].key, *host::key_by_name("esc"));
    EXPECT_EQ(r.events[6].key, *host::key_by_name("esc"));
}

// A plain # starts a comment and the blanks before it are dropped, so a # in the text is written
// \#. The space after "thanks" is kept as it stands and \s adds a second one, which gives the two
// spaces before the #.
TEST(script, typed_text_keeps_its_spaces_and_escapes) {
    auto r = host::parse_script("0 type  no, thanks \\s\\# 1 \\\\ \\e\\t  # what to answer\n");
    ASSERT_EQ(r.error_line, 0) << r.error;
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].text, "no, thanks  # 1 \\ \x1b\t");
}

// At frame 20 the release of button 3 is written before the press of button 1 and must stay before
// it, as must the two moves at frame 10.
TEST(script, mouse_lines_give_a_position_and_button_changes) {
    auto r = host::parse_script(
        "20 mouse-button 3 up\n"
        "10 mouse 639 199   # the far corner\n"
        "20 mouse-button 1 down\n"
        "10 mouse 0 0\n");
    ASSERT_EQ(r.error_line, 0) << r.error;
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[0].kind, event_kind::mouse_move);
    EXPECT_EQ(r.events[0].mouse_x, 639);
    EXPECT_EQ(r.events[0].mouse_y, 199);
    EXPECT_EQ(r.events[1].mouse_x, 0);
    EXPECT_EQ(r.events[2].kind, event_kind::mouse_button);
    EXPECT_EQ(r.events[2].frame, 20u);
    EXPECT_EQ(r.events[2].mouse_button, 3);
    EXPECT_FALSE(r.events[2].pressed);
    EXPECT_EQ(r.events[3].mouse_button, 1);
    EXPECT_TRUE(r.events[3].pressed);
}

// line counts from 1, blank lines included. message is a part of the error to look for, not the
// whole of it.
struct bad_line {
    std::string script;
    int line;
    std::string message;
};

// Each script is refused at its line with a message that holds the case's
// words, and gives no events.
void expect_rejected(std::span<const bad_line> cases) {
    for (const bad_line& c : cases) {
        // Cut to 100 characters because one case below holds a script of ten million.
        SCOPED_TRACE(c.script.substr(0, 100));
        auto r = host::parse_script(c.script);
        EXPECT_EQ(r.error_line, c.line);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        // Holds also when the lines before the bad one were good: nothing of a refused script is
        // handed out.
        EXPECT_TRUE(r.events.empty());
    }
}

// The large numbers sit at the ends of their types. 4294967295 is the last 32-bit frame and
// 18446744073709551615 the last 64-bit read; a tap there has no following place for its release,
// so it is refused rather than wrapped round to 0.
TEST(script, a_bad_line_is_named_with_what_was_expected) {
    const bad_line cases[] = {
        {"0 down esc\nsoon tap esc\n", 2,
         "expected a frame count (a whole number) first, not 'soon'"},
        {"-5 tap esc\n", 1, "expected a frame count"},
        {"99999999999 tap esc\n", 1, "expected a frame count"},
        {"10\n", 1,
         "expected an action after the frame count: down, up, tap, type, screenshot, joy, "
         "button, mouse or mouse-button"},
        {"\n\n10 jump\n", 3,
         "unknown action 'jump'; expected down, up, tap, type, screenshot, joy, button, mouse or "
         "mouse-button"},
        {"10 down\n", 1, "down expects a key name such as esc"},
        {"10 tap escape2\n", 1, "unknown key 'escape2'; expected a key name such as esc"},
        {"10 up 0x80\n", 1, "unknown key '0x80'"},
        {"10 down esc left\n", 1, "down takes one argument; unexpected 'left'"},
        {"10 screenshot\n", 1, "screenshot expects a file name"},
        {"10 screenshot a.png b.png\n", 1, "screenshot takes one argument"},
        {"10 type   # nothing\n", 1, "type expects the text to type"},
        {"10 type a\\q\n", 1, "type expects \\n, \\e, \\t, \\s, \\#, \\\\ or \\xHH, not '\\q'"},
        {"10 type a\\x4\n", 1, "type expects two hexadecimal digits after \\x, not '\\x4'"},
        {"@0 type y\n", 1, "expected a start-up read after '@' (a whole number from 1), not '@0'"},
        {"@ type y\n", 1, "expected a start-up read after '@'"},
        {"@18446744073709551615 tap esc\n", 1, "tap needs a frame before the last one"},
        {"4294967295 tap esc\n", 1, "tap needs a frame before the last one"},
        {"10 mouse 640 0\n", 1, "mouse expects a position x 0..639 and y 0..199, not '640 0'"},
        {"10 mouse 5 -1\n", 1, "mouse expects a position x 0..639 and y 0..199"},
        {"10 mouse 5\n", 1, "mouse expects a position"},
        {"10 mouse 5 6 7\n", 1, "mouse takes two arguments; unexpected '7'"},
        {"10 mouse-button 4 down\n", 1,
         "mouse-button expects a button 1..3 (left, right, middle) and down or up, not '4 down'"},
        {"10 mouse-button 1 pressed\n", 1, "mouse-button expects a button 1..3"},
    };
    expect_rejected(cases);
}

// Outside text in a message is quoted safely: control characters as \xNN,
// at most 80 characters, and a line no longer than the limit.
TEST(script, hostile_lines_give_short_safe_messages) {
    const std::string long_name(10'000'000, 'k');
    // "1 tap " is 6 characters, so this line is exactly max_script_line long. It must still be
    // read and refused for its key, while the last case, one k longer, is refused for its length.
    const std::string longest_line = "1 tap " + std::string(host::max_script_line - 6, 'k');
    // The script with a zero byte gives its length, 11, since a plain literal would end at that
    // byte. Valid UTF-8 stays as it is in a message and the stray 0xff becomes \xFF. A name of 80
    // characters is quoted whole; one of 81 is cut to 80 and followed by three dots.
    const bad_line cases[] = {
        {"10 tap \x1b[2J\x1b]0;owned\x07\n", 1,
         "unknown key '\\x1B[2J\\x1B]0;owned\\x07'; expected"},
        {std::string("10 tap a\0b\n", 11), 1, "unknown key 'a\\x00b'; expected"},
        {"10 tap caf\xc3\xa9\xff\n", 1, "unknown key 'caf\xc3\xa9\\xFF'"},
        {"10 do\x01 esc\n", 1, "unknown action 'do\\x01'; expected"},
        {"10 tap " + std::string(81, 'k') + "\n", 1,
         "unknown key '" + std::string(80, 'k') + "'..."},
        {"10 tap " + std::string(80, 'k') + "\n", 1,
         "unknown key '" + std::string(80, 'k') + "'; "},
        {"0 tap esc\n10 tap " + long_name + "\n", 2,
         "line too long (more than " + std::to_string(host::max_script_line) + " characters)"},
        {longest_line + "\n", 1, "unknown key '" + std::string(80, 'k') + "'..."},
        {longest_line + "k\n", 1, "line too long"},
    };
    expect_rejected(cases);
    // expect_rejected looks only for a part of each message, so the scripts are parsed again to
    // check the whole of it for its length and for raw escape and zero bytes.
    for (const bad_line& c : cases) {
        auto r = host::parse_script(c.script);
        EXPECT_LT(r.error.size(), 300u);
        EXPECT_EQ(r.error.find('\x1b'), std::string::npos);
        EXPECT_EQ(r.error.find('\0'), std::string::npos);
    }
}

}  // namespace

namespace {

// A tap of a stick's button becomes a press and a release one frame later, as for a key: the line
// at 45 gives events at 45 and 46. Fields that a kind does not use must be 0, such as button in a
// joy event.
TEST(script, sticks_move_and_their_buttons_go_down_and_up) {
    auto r = host::parse_script(
        "40 joy 1 -1.0 0.0   # stick 1 to the far left\n"
        "0  joy 2 0.25 1\n"
        "45 button 1 1 tap\n"
        "50 button 2 2 down\n"
        "60 button 2 2 up\n");
    ASSERT_EQ(r.error_line, 0) << r.error;
    ASSERT_EQ(r.events.size(), 6u);
    const struct {
        uint32_t frame;
        event_kind kind;
        int stick;
        int button;
        double x, y;
    } expected[] = {
        {0, event_kind::joy, 2, 0, 0.25, 1.0},     {40, event_kind::joy, 1, 0, -1.0, 0.0},
        {45, event_kind::button_down, 1, 1, 0, 0}, {46, event_kind::button_up, 1, 1, 0, 0},
        {50, event_kind::button_down, 2, 2, 0, 0}, {60, event_kind::button_up, 2, 2, 0, 0}};
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.events[i].frame, expected[i].frame);
        EXPECT_EQ(r.events[i].kind, expected[i].kind);
        EXPECT_EQ(r.events[i].stick, expected[i].stick);
        EXPECT_EQ(r.events[i].button, expected[i].button);
        // Exact comparison works because 0.25, 1 and -1 have exact binary forms.
        EXPECT_EQ(r.events[i].x, expected[i].x);
        EXPECT_EQ(r.events[i].y, expected[i].y);
    }
}

// Whatever is wrong with its arguments, be it a missing or extra one, a number out of range or
// nan, an action answers with one and the same message. The tap at the last frame is the
// exception, with the message that keys get too.
TEST(script, a_bad_stick_line_says_what_was_expected) {
    const char* joy = "joy expects a stick (1 or 2) and its x and y from -1.0 to 1.0";
    const char* button = "button expects a stick (1 or 2), a button (1 or 2) and down, up or tap";
    const bad_line cases[] = {
        {"10 joy\n", 1, joy},
        {"10 joy 3 0 0\n", 1, joy},
        {"10 joy 1 -1.5 0\n", 1, joy},
        {"10 joy 1 0 nan\n", 1, joy},
        {"10 joy 1 0\n", 1, joy},
        {"10 joy 1 0 0 0\n", 1, joy},
        {"10 joy 1 left 0\n", 1, joy},
        {"10 button 1 1\n", 1, button},
        {"10 button 0 1 down\n", 1, button},
        {"10 button 1 3 down\n", 1, button},
        {"10 button 1 1 press\n", 1, button},
        {"4294967295 button 1 1 tap\n", 1, "tap needs a frame before the last one"},
    };
    expect_rejected(cases);
}

}  // namespace
