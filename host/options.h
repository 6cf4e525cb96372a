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

struct screenshot_request {
    uint32_t frame = 0;
    std::string file;
};

struct options {
    bool headless = false;
    std::string script;
    std::vector<screenshot_request> screenshots;
    std::optional<pc::speed> speed;  // none: period in a window, max headless
    int scale = 0;                   // 0: as large as fits, up to 3
    bool fullscreen = false;
    bool aspect = true;  // show 320 x 200 at 4:3 as a monitor did
    std::string dir;     // empty: the current directory
    std::string record;
};

enum class parse_outcome { run, help, version, error };

struct parse_result {
    parse_outcome outcome = parse_outcome::run;
    options opts;
    std::string error;  // what was wrong and what was expected
};

// Reads argv[1..argc-1]; "--name value" and "--name=value" both work.
parse_result parse_options(int argc, const char* const* argv);

std::string usage(std::string_view program);

}  // namespace host
