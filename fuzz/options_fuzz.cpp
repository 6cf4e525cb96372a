// Any bytes as a command line (words split at null bytes): the option
// parser runs, refuses or asks for help, and every refusal is a short
// message that holds nothing that could steer a terminal.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/safe_message.h"
#include "host/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The words stay where they are, each ended by its null byte (the last
    // by one added), so that no word is copied on its own.
    static std::vector<char> words;
    static std::vector<const char*> argv;
    words.assign(data, data + size);
    words.push_back('\0');
    argv.assign({"program", words.data()});
    for (std::size_t i = 0; i < size; ++i) {
        if (words[i] == '\0') {
            argv.push_back(&words[i + 1]);
        }
    }
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    host::parse_result r = host::parse_options(argc, argv.data());
    if (r.outcome == host::parse_outcome::error) {
        if (!fuzz::safe_message(r.error)) {
            std::abort();
        }
    }
    if (r.outcome == host::parse_outcome::run) {
        const host::options& o = r.opts;
        bool sound = o.scale >= 0 && o.scale <= 16 &&
                     std::none_of(o.screenshots.begin(), o.screenshots.end(),
                                  [](const host::screenshot_request& s) { return s.file.empty(); });
        if (!sound) {
            std::abort();
        }
    }
    return 0;
}
