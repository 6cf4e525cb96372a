// Any script that reads, recorded as the input recorder writes it: the
// recording reads back (whole lines, none too long, none left out) as the
// same events, a long text typed in several parts, and recorded again it is
// the same text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/script.h"
#include "host/script/script_writer.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string recorded(const std::vector<host::script_event>& events) {
    std::string text = "# " + host::recording_head("fuzz", "0") + "\n";
    for (const host::script_event& e : events) {
        text += host::script_lines(e);
    }
    return text;
}

bool same_moment(const host::script_event& a, const host::script_event& b) {
    return a.frame == b.frame && a.read == b.read && a.kind == b.kind;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    host::script_result first = host::parse_script(text);
    if (first.error_line != 0) {
        return 0;
    }
    for (const host::script_event& e : first.events) {
        // The host refuses, before the run, a file no path can name.
        if (e.kind == host::event_kind::screenshot && e.text.size() >= 4096) {
            return 0;
        }
    }
    std::string once = recorded(first.events);
    std::size_t start = 0;
    for (std::size_t end; (end = once.find('\n', start)) != std::string::npos; start = end + 1) {
        check(end - start <= host::max_script_line);
    }
    check(start == once.size());

    host::script_result back = host::parse_script(once);
    check(back.error_line == 0 && back.left_out_line == 0);
    std::size_t next = 0;
    for (const host::script_event& e : first.events) {
        check(next < back.events.size() && same_moment(back.events[next], e));
        if (e.kind == host::event_kind::type) {
            std::string typed;
            while (typed.size() < e.text.size() && next < back.events.size() &&
                   same_moment(back.events[next], e)) {
                typed += back.events[next++].text;
            }
            check(typed == e.text);
            continue;
        }
        const host::script_event& b = back.events[next++];
        check(b.key == e.key && b.text == e.text && b.stick == e.stick && b.button == e.button &&
              b.x == e.x && b.y == e.y && b.mouse_x == e.mouse_x && b.mouse_y == e.mouse_y &&
              b.mouse_button == e.mouse_button && b.pressed == e.pressed);
    }
    check(next == back.events.size());
    check(recorded(back.events) == once);
    return 0;
}
