// Any bytes as a host script: the parser either gives events in order of
// frame or names one line and says what was wrong there, in a message that
// is short and holds nothing that could steer a terminal.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/safe_message.h"
#include "host/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    host::script_result r = host::parse_script(text);
    if (r.error_line != 0) {
        if (!r.events.empty() || !fuzz::safe_message(r.error)) {
            std::abort();
        }
        return 0;
    }
    bool ordered = std::is_sorted(
        r.events.begin(), r.events.end(),
        [](const host::script_event& a, const host::script_event& b) { return a.frame < b.frame; });
    if (!ordered || !r.error.empty()) {
        std::abort();
    }
    for (const host::script_event& e : r.events) {
        bool stick = e.kind == host::event_kind::joy || e.kind == host::event_kind::button_down ||
                     e.kind == host::event_kind::button_up;
        if ((stick && e.stick != 1 && e.stick != 2) ||
            (e.kind == host::event_kind::screenshot && e.text.empty())) {
            std::abort();
        }
    }
    return 0;
}
