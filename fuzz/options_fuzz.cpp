// Any bytes as a command line (words split at null bytes): the option
// parser runs, refuses or asks for help, and every refusal is a short
// message that holds nothing that could steer a terminal.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/safe_message.h"
#include "host/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"program"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) {
        argv.push_back(w.c_str());
    }
    argv.push_back(nullptr);
    host::parse_result r = host::parse_options(static_cast<int>(words.size()), argv.data());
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
