#pragma once
// Scripted input: a text file of events, one a line, each keyed to the count
// of frames shown, so that a scripted run is the same on every machine.
// Before the first frame, "@N" keys an event to the program's N-th input
// read instead: a console read or status check, a start of the game port's
// timers or a BIOS joystick call, counted from 1.
//
//     0    down  right        # before the first frame is shown
//     30   up    right
//     100  tap   esc          # down now, up one frame later
//     0    type  y\n          # console characters, \n for Enter
//     50   screenshot out.png
//     40   joy   1 -1.0 0.0   # stick 1 to the far left (x, y from -1.0 to 1.0)
//     45   button 1 1 tap     # stick 1's first button: down, up or tap
//     60   mouse 320 100      # the mouse at (320, 100) of 0..639 x 0..199
//     61   mouse-button 1 down  # 1 left, 2 right, 3 middle; down or up
//     @1   type  y              # at the first input read: the first question
//     @31  button 1 1 tap       # down at the 31st read, up at the 32nd
//
// A stick named anywhere in a script is plugged in from the start, at its
// centre; its frame-0 events are in place before the program starts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/key_names.h"

namespace host {

// What a script line does.
enum class event_kind {
    key_down,
    key_up,
    type,
    screenshot,
    joy,
    button_down,
    button_up,
    mouse_move,
    mouse_button,
};

// One event of a script.
struct script_event {
    uint32_t frame = 0;                      // happens once this many frames are shown
    event_kind kind = event_kind::key_down;  // what it does
    pc_key key;                              // key_down and key_up: the key
    std::string text;                        // the characters of type, the file of screenshot
    int stick = 0;                           // joy and button: 1 or 2
    int button = 0;                          // button: 1 or 2
    double x = 0.0;                          // joy: the stick's position, -1.0 left to 1.0 right
    double y = 0.0;                          // joy: -1.0 up to 1.0 down
    int mouse_x = 0;                         // mouse: 0..639 across, the mouse driver's range
    int mouse_y = 0;                         // mouse: 0..199 down
    int mouse_button = 0;                    // mouse-button: 1 left, 2 right, 3 middle
    bool pressed = false;                    // mouse-button: true when it goes down
    // Before the first frame: the input read it comes at, from 1; 0 when it
    // comes at `frame`.
    uint64_t read = 0;
};

// The most bytes of a script: it is read whole before the program starts,
// and a larger file is refused with a message.
constexpr std::size_t max_script_bytes = 1 << 20;
// The most characters of a script's line; a longer one is refused. A
// recording's line holds at most a file name of the longest path the
// system opens, every byte of it written as \xHH.
constexpr std::size_t max_script_line = 4 * 4096 + 64;

// A whole script read, or where it went wrong.
struct script_result {
    std::vector<script_event> events;  // in the order of comes_before, then of the file
    int error_line = 0;                // 0: no error
    std::string error;                 // what the line had and what was expected
    // A recording's last line, left out because it has no end of line: the
    // run that wrote it ended within it. 0 when none was.
    int left_out_line = 0;
};

// What a recording's first line holds after its "# ": `about` (the program
// and its options) and the version, "flight --headless (vga3d 1.0)". A
// script that begins so is read as a recording, whose last line is read
// only with its end of line.
std::string recording_head(std::string_view about, std::string_view version);
// What a recording's first line holds before the version.
constexpr std::string_view recording_mark = " (vga3d ";

// A tap becomes a down at its frame (or read) and an up one later.
script_result parse_script(std::string_view text);

// The order of a script: the start-up reads by number, then the frames.
bool comes_before(const script_event& a, const script_event& b);

// The actions with their arguments, "down KEY, up KEY, ...", for the usage
// text.
std::string script_actions_text();
// The same with each action in backquotes, for the README.
std::string script_actions_markdown();

}  // namespace host
