#pragma once
// The host's own command line: every program built on the host takes these
// options, and nothing else, before the program itself starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace host {

// One --screenshot N:FILE.
struct screenshot_request {
    uint32_t frame = 0;  // taken once this many frames are shown
    std::string file;    // the PNG file, as given
};

// The options of one command line, each at its default when not given.
struct options {
    bool headless = false;                        // --headless
    std::string script;                           // --script, or empty
    std::vector<screenshot_request> screenshots;  // every --screenshot, in order
    std::optional<pc::speed> speed;               // none: period in a window, max headless
    int scale = 0;                                // 0: as large as fits, up to 3
    bool fullscreen = false;                      // --fullscreen
    bool aspect = true;                           // show 320 x 200 at 4:3 as a monitor did
    std::string dir;                              // empty: the current directory
    std::string record;                           // --record, or empty
};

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

// The --help text for the program of that name, ending in a newline.
std::string usage(std::string_view program);

}  // namespace host
