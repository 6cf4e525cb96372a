#pragma once
// The host's own command line: every program built on the host takes these
// options, and nothing else, before the program itself starts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace host {

// One --screenshot N:FILE or @T:FILE.
struct screenshot_request {
    uint32_t frame = 0;  // taken once this many frames are shown
    // With @T: taken as the display shows it at this emulated time since
    // the start, in nanoseconds, instead.
    std::optional<uint64_t> at_ns;
    std::string file;  // the PNG file, as given
};

// The options of one command line, each at its default when not given.
struct options {
    bool headless = false;                        // --headless
    std::string script;                           // --script, or empty
    std::vector<screenshot_request> screenshots;  // every --screenshot, in order
    std::optional<uint32_t> frames;               // --frames: Esc tapped once this many are shown
    std::optional<pc::speed> speed;               // none: period in a window, max headless
    int scale = 0;                                // 0: as large as fits the desktop
    bool fullscreen = false;                      // --fullscreen
    bool aspect = true;                           // show 320 x 200 at 4:3 as a monitor did
    std::string dir;                              // empty: where the data files are
    std::string gif_path;                         // --record, or empty
    std::string input_recording_path;             // --record-input, or empty
};

// One option of the list that the parser accepts and that --help and the
// README's table show.
struct option_entry {
    std::string_view name;      // "--script"
    std::string_view argument;  // "FILE"; empty for a switch
    std::string_view meaning;   // plain text, a sentence or two
    bool window_only = false;   // left out of --help in a build without a window
};

// Every option, in the order --help shows them.
std::span<const option_entry> option_list();

// What the command line asks for: a run, --help, --version, or nothing
// runs because of an error.
enum class parse_outcome { run, help, version, error };

// What parse_options read.
struct parse_result {
    parse_outcome outcome = parse_outcome::run;  // what to do
    options opts;                                // the options, for a run
    std::string error;                           // what was wrong and what was expected
};

// Reads argv[1..argc-1]; "--name value" and "--name=value" both work.
parse_result parse_options(int argc, const char* const* argv);

// What --help adds to the option list for one program.
struct help_details {
    std::string_view keys;  // the program's own keys, lines of text
    // Where its files are looked for without --dir after the current
    // directory, in order; none: the current directory alone.
    std::vector<std::string> data_folders;
    std::string data_files;  // the files it opens, as "raven.plg and standard.pal"
    bool window = true;      // the build has the window host
};

// The --help text for the program of that name, ending in a newline.
std::string usage(std::string_view program, const help_details& details = {});

// The option list as the README's Markdown table, header included.
std::string option_table_markdown();

// Nanoseconds as --screenshot @T writes seconds: "2.5", "0.001", "3".
std::string seconds_text(uint64_t ns);

// The options that change how the run is shown or paced, as they would be
// given (" --headless --speed max"), for the first line of a recorded script.
std::string shown_options(const options& o);

}  // namespace host
