/*
 * Checks that events written by host::script_line and host::script_lines come back from
 * host::parse_script as the same events. The round-trip tests build events with event() or
 * every_kind(), write them, parse the text and compare; some also write the parsed events again
 * and compare the two texts. The other tests pin what a round trip cannot show: the exact spelling
 * of lines, recordings that were cut short, the labels of keys and the README's list of actions.
 */
#include "host/script/script_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/script/key_names.h"
#include "host/script/script.h"
#include "platform/machine.h"

namespace {

using host::event_kind;
using host::script_event;

// A read of 0 places the event by its frame. Any other read is written as @read in place of the
// frame, so callers pass frame 0 with it, which is what the parser gives back.
script_event event(event_kind kind, uint32_t frame, uint64_t read = 0) {
    script_event e;
    e.kind = kind;
    e.frame = frame;
    e.read = read;
    return e;
}

// Makes 22 events at frame 120 and the same 22 at start-up read 7. The list is kept by hand: a new
// kind of event is covered only once it is added here.
std::vector<script_event> every_kind() {
    std::vector<script_event> all;
    // The events placed by frame are made first although start-up reads sort first, so the order
    // written differs from the order the parser returns.
    for (uint64_t read : {uint64_t{0}, uint64_t{7}}) {
        auto at = [&](event_kind kind) { return event(kind, read > 0 ? 0 : 120, read); };
        for (const char* name : {"esc", "right", "pause", "printscreen", "kp5", "0x54", "0xe06f"}) {
            script_event down = at(event_kind::key_down);
            down.key = *host::key_by_name(name);
            all.push_back(down);
            script_event up = down;
            up.kind = event_kind::key_up;
            all.push_back(up);
        }
        script_event typed = at(event_kind::type);
        // Holds what cannot stand in a script line as it is: blanks at both ends, a # that would
        // start a comment, a backslash, and a line feed that would end the line. The line feed
        // also needs another spelling than \n, which reads back as a carriage return.
        typed.text = " y\r# \\ \x1b\t\x01\x7f\n\xff ";
        all.push_back(typed);
        script_event shot = at(event_kind::screenshot);
        shot.text = "flight-001.png";
        all.push_back(shot);
        script_event joy = at(event_kind::joy);
        joy.stick = 2;
        // Rounded first to a value the text can hold, because expect_same compares the doubles
        // exactly.
        joy.x = host::written_stick_position(-0.3333);
        joy.y = 1.0;
        all.push_back(joy);
        for (event_kind kind : {event_kind::button_down, event_kind::button_up}) {
            script_event button = at(kind);
            button.stick = 1;
            button.button = 2;
            all.push_back(button);
        }
        script_event mouse = at(event_kind::mouse_move);
        mouse.mouse_x = 639;
        mouse.mouse_y = 17;
        all.push_back(mouse);
        for (bool pressed : {true, false}) {
            script_event click = at(event_kind::mouse_button);
            click.mouse_button = 3;
            click.pressed = pressed;
            all.push_back(click);
        }
    }
    return all;
}

// Also compares fields that the event's kind does not use, so the parser must leave those at the
// defaults that event() left them with.
void expect_same(const script_event& a, const script_event& b) {
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.read, b.read);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.stick, b.stick);
    EXPECT_EQ(a.button, b.button);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.mouse_x, b.mouse_x);
    EXPECT_EQ(a.mouse_y, b.mouse_y);
    EXPECT_EQ(a.mouse_button, b.mouse_button);
    EXPECT_EQ(a.pressed, b.pressed);
}

TEST(script_writer, every_kind_of_event_reads_back_the_same) {
    std::vector<script_event> events = every_kind();
    std::string text = "# a recording\n";
    for (const script_event& e : events) {
        // script_line gives the line without its line feed, while script_lines, used further down,
        // ends each line itself.
        text += host::script_line(e) + "\n";
    }
    host::script_result r = host::parse_script(text);
    ASSERT_EQ(r.error_line, 0) << r.error << "\n" << text;
    // The start-up reads come first, each kind in the order written.
    std::stable_sort(events.begin(), events.end(), host::comes_before);
    ASSERT_EQ(r.events.size(), events.size());
    // One text grows from the sorted originals and the other from the parsed events.
    std::string sorted = "# a recording\n";
    std::string again = sorted;
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(host::script_line(events[i]));
        expect_same(r.events[i], events[i]);
        sorted += host::script_lines(events[i]);
        again += host::script_lines(r.events[i]);
    }
    // Recorded again, the same text.
    EXPECT_EQ(again, sorted);
}

// Pins the spelling, which a round trip would not notice changing: a whole number loses its
// decimals, so -1.0 is written -1, and a carriage return is written \n.
TEST(script_writer, lines_read_as_a_person_would_write_them) {
    script_event down = event(event_kind::key_down, 30);
    down.key = *host::key_by_name("left");
    EXPECT_EQ(host::script_line(down), "30 down left");
    script_event typed = event(event_kind::type, 0, 1);
    typed.text = "y\r";
    EXPECT_EQ(host::script_line(typed), "@1 type y\\n");
    script_event joy = event(event_kind::joy, 0, 40);
    joy.stick = 1;
    joy.x = -1.0;
    joy.y = host::written_stick_position(0.5);
    EXPECT_EQ(host::script_line(joy), "@40 joy 1 -1 0.5");
}

// The position is rounded when written, and must still fall in the step it came from once it is
// read back. y carries the negated position, which mirrors the step: 300 on x must give 800 on y.
TEST(script_writer, every_step_of_the_game_port_is_written_as_its_own) {
    for (int step = 0; step <= 1100; ++step) {
        SCOPED_TRACE(step);
        double written = host::written_stick_position(pc::joystick_step_middle(step));
        script_event joy = event(event_kind::joy, 5);
        joy.stick = 1;
        joy.x = written;
        joy.y = -written;
        host::script_result r = host::parse_script(host::script_line(joy));
        ASSERT_EQ(r.events.size(), 1u) << r.error;
        EXPECT_EQ(pc::joystick_step(r.events[0].x), step);
        EXPECT_EQ(pc::joystick_step(r.events[0].y), 1100 - step);
        std::string line = host::script_line(joy);
        // Measures the last number, y, with the space before it: a space, a sign, a 0, the point
        // and four digits make 8.
        EXPECT_LE(line.size() - line.rfind(' '), 8u) << line;  // " -0.1236": four decimals
    }
}

TEST(script_writer, every_byte_typed_reads_back) {
    std::string all;
    // Counts in an int, since a byte would wrap before reaching 256. The zero byte is left out.
    for (int c = 1; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    for (const std::string& text : {all, std::string(" "), std::string("  a  ")}) {
        script_event typed = event(event_kind::type, 3);
        typed.text = text;
        host::script_result r = host::parse_script(host::script_line(typed) + "\n");
        ASSERT_EQ(r.events.size(), 1u) << r.error;
        EXPECT_EQ(r.events[0].text, text);
    }
}

// Typed text and file names of any bytes, at a frame and at a start-up
// read: written as whole lines the parser takes (none too long, however
// long the text), read back as the same text, and written again the same.
TEST(script_writer, every_byte_of_a_text_or_a_name_survives_the_round_trip) {
    std::string all;
    for (int c = 1; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    // The name with a line feed would start a second line, with an event of its own, if it were
    // written raw. The one that already looks like escapes must come back as those very
    // characters, not decoded. The run of # is three times type_line_limit, so as typed text it
    // has to be split over several lines.
    const std::string texts[] = {
        all,
        " ",
        "  a  ",
        "my shot.png",
        "a#b.png",
        "x\n3 screenshot injected.png",
        "a\\#\\x41\\s.png",
        std::string(2000, '\xff'),
        std::string(4095, ' '),  // a name of the longest path
        std::string(5000, '\x01'),
        std::string(3 * host::type_line_limit, '#') + "\r",
    };
    for (event_kind kind : {event_kind::type, event_kind::screenshot}) {
        for (uint64_t read : {uint64_t{0}, uint64_t{12}}) {
            for (const std::string& text : texts) {
                if (kind == event_kind::screenshot && text.size() >= 4096) {
                    continue;  // longer than any path the system opens
                }
                // Escaped and cut to 40 characters, so that a failure does not print raw control
                // bytes or thousands of characters.
                SCOPED_TRACE(host::escaped_text(text.substr(0, 40)));
                script_event e = event(kind, read > 0 ? 0 : 77, read);
                e.text = text;
                std::string lines = host::script_lines(e);
                // The loop below measures only what ends in a line feed, so a last line without
                // one would go unchecked.
                ASSERT_TRUE(lines.ends_with('\n'));
                std::size_t start = 0;
                for (std::size_t end; (end = lines.find('\n', start)) != std::string::npos;
                     start = end + 1) {
                    // The extra 10 have room for what stands before the text: "77 type " is 8
                    // characters and "@12 type " is 9. A screenshot has the parser's own limit, as
                    // its name must stay on one line.
                    std::size_t longest = kind == event_kind::type ? host::type_line_limit + 10
                                                                   : host::max_script_line;
                    EXPECT_LE(end - start, longest);
                }
                host::script_result r = host::parse_script(lines);
                ASSERT_EQ(r.error_line, 0) << r.error;
                ASSERT_FALSE(r.events.empty());
                std::string read_back;
                std::string again;
                // Long typed text comes back as several events. Each must carry the frame and read
                // of the original, and their texts joined in order must give the whole.
                for (const script_event& part : r.events) {
                    EXPECT_EQ(part.kind, kind);
                    EXPECT_EQ(part.frame, e.frame);
                    EXPECT_EQ(part.read, e.read);
                    read_back += part.text;
                    again += host::script_lines(part);
                }
                EXPECT_EQ(read_back, text);
                // A name split in two would mean two screenshots under wrong names.
                if (kind == event_kind::screenshot) {
                    EXPECT_EQ(r.events.size(), 1u);
                }
                // Each part written by itself must give its own line again, neither split further
                // nor joined with the next.
                EXPECT_EQ(again, lines);
            }
        }
    }
}

// A recording ends in whole lines; one cut short within its last line (a
// run killed while writing it) is read without that line and says so,
// where a script written by hand is read to its end.
TEST(script_writer, a_recording_cut_within_its_last_line_is_read_without_it) {
    // This first line is what marks a text as a recording; the last two cases lack it and are read
    // to their end.
    const std::string head = "# " + host::recording_head("orbit --headless", "1.0") + "\n";
    struct cut_case {
        std::string text;
        std::size_t events;
        int left_out_line;
    } cases[] = {
        {head + "10 down right\n241 mouse 6", 1, 3},   {head + "10 down right\n20 type abc", 1, 3},
        {head + "10 down right\n20 type abc\n", 2, 0}, {head, 0, 0},
        {head.substr(0, head.size() - 1), 0, 1},       {"10 down right\n20 type abc", 2, 0},
        {"# orbit, by hand\n20 type abc", 1, 0},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.text);
        host::script_result r = host::parse_script(c.text);
        EXPECT_EQ(r.error_line, 0) << r.error;
        EXPECT_EQ(r.events.size(), c.events);
        EXPECT_EQ(r.left_out_line, c.left_out_line);
    }
}

// escape is a second name for esc, so the label is esc. 84 is decimal for 0x54, a key without a
// name, whose label is its code in hexadecimal.
TEST(key_names, a_key_is_labelled_by_its_first_name_or_its_scan_code) {
    EXPECT_EQ(host::key_label(*host::key_by_name("escape")), "esc");
    EXPECT_EQ(host::key_label(*host::key_by_name("kpenter")), "kpenter");
    EXPECT_EQ(host::key_label(*host::key_by_name("0xe06f")), "0xe06f");
    EXPECT_EQ(host::key_label(*host::key_by_name("84")), "0x54");
}

// The README lists the script's actions as the parser knows them.
TEST(script_writer, the_readme_lists_the_actions_of_the_table) {
    std::ifstream in(std::string(SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    std::string line = "Actions: " + host::script_actions_markdown() + ".";
    // The line feeds on both sides make it match only as a whole line. A README that cannot be
    // opened gives an empty text and fails here too.
    EXPECT_NE(readme.str().find("\n" + line + "\n"), std::string::npos)
        << "README.md should have this line in its Scripts section:\n"
        << line;
}

}  // namespace
