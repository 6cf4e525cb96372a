// The console's output on the screen and on the host's standard output. At
// power-on the C library's stdout is replaced by a stream of our own without
// a buffer of its own, so that every printf lands in text memory at once;
// what it writes goes on to the stream that was stdout before. A host that
// puts a stream of its own in stdout does so before power-on and takes it
// away only after the run, before the machine is powered on again.

#include "platform/console.h"

#include <cstdio>

#include "platform/bios_text.h"
#include "platform/devices.h"

namespace pc {
namespace {

constexpr int tab_stop = 8;

FILE* terminal_out = nullptr;  // the stream below the console's

void put_on_screen(uint8_t c) {
    if (c == '\t') {
        do {
            bios_teletype(' ');
        } while (text_cursor_column() % tab_stop != 0);
        return;
    }
    bios_teletype(c);
}

#if !defined(__EMSCRIPTEN__)
FILE* console = nullptr;

// No service point here: whatever writes to stdout, a test's own report
// included, may do so when no program runs and the host is gone.
ssize_t write_stdout(void* /*cookie*/, const char* text, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        auto c = static_cast<uint8_t>(text[i]);
        if (c == '\n') {
            put_on_screen('\r');
        }
        put_on_screen(c);
    }
    size_t written = std::fwrite(text, 1, bytes, terminal_out);
    std::fflush(terminal_out);
    return static_cast<ssize_t>(written);
}
#endif

}  // namespace

void console_put(uint8_t c) {
    put_on_screen(c);
    std::fputc(c, terminal_out != nullptr ? terminal_out : stdout);
}

void console_flush() {
    std::fflush(terminal_out != nullptr ? terminal_out : stdout);
}

void install_console() {
#if defined(__EMSCRIPTEN__)
    // The web build's C library keeps stdout fixed: there the C library's
    // output reaches the page alone, and DOS's reaches the screen too.
    return;
#else
    if (console == nullptr) {
        cookie_io_functions_t functions{};
        functions.write = write_stdout;
        console = fopencookie(nullptr, "w", functions);
        if (console == nullptr) {
            return;  // standard output stays the host's alone
        }
        std::setvbuf(console, nullptr, _IONBF, 0);
    }
    if (stdout != console) {
        std::fflush(stdout);
        terminal_out = stdout;
        stdout = console;
    }
#endif
}

}  // namespace pc
