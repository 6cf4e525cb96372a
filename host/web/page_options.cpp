// What the page asks of the host's options before it starts a program: it
// makes each parameter of its address one word of the command line, and a
// parameter with no value is a switch, or an option given nothing.

#include <emscripten.h>

#include <string_view>

#include "host/options.h"

// 1 when the option `name` ("--frames") takes a value, 0 for a switch or a
// name the host does not know (which the host's parser then reports).
extern "C" EMSCRIPTEN_KEEPALIVE int vga3d_option_takes_value(const char* name) {
    for (const host::option_entry& e : host::option_list()) {
        if (e.name == std::string_view(name)) {
            return e.argument.empty() ? 0 : 1;
        }
    }
    return 0;
}
