// The console's output on the screen and on the host's standard output. At
// power-on the C library's standard output is made to pass through the
// console, without a buffer of its own, so that every printf lands in text
// memory at once; what it writes goes on to where stdout went before.
// Natively stdout is replaced by a stream of our own, which writes to the
// stream that was stdout before; a host that puts a stream of its own in
// stdout does so before power-on and takes it away only after the run,
// before the machine is powered on again. The web build's C library keeps
// stdout fixed, so there the console sits one level down, on the writes to
// descriptor 1 (the link wraps the system's fd_write with the function at
// the end of this file).

#include "platform/console.h"

#include <cstdio>

#include "platform/bios_text.h"
#include "platform/devices.h"

#if defined(__EMSCRIPTEN__)
#include <wasi/api.h>
#endif

namespace pc {
namespace {

constexpr int tab_stop = 8;

void put_on_screen(uint8_t c) {
    if (c == '\t') {
        do {
            bios_teletype(' ');
        } while (text_cursor_column() % tab_stop != 0);
        return;
    }
    bios_teletype(c);
}

// The C library's text as a DOS program's text-mode stream shows it: each
// "\n" a carriage return and a line feed. No service point here: whatever
// writes to stdout, a test's own report included, may do so when no program
// runs and the host is gone.
void put_text_on_screen(const uint8_t* text, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        if (text[i] == '\n') {
            put_on_screen('\r');
        }
        put_on_screen(text[i]);
    }
}

#if defined(__EMSCRIPTEN__)
bool console_installed = false;
bool dos_writing = false;  // console_put's own character, already on the screen
#else
FILE* terminal_out = nullptr;  // the stream below the console's
FILE* console = nullptr;

ssize_t write_stdout(void* /*cookie*/, const char* text, size_t bytes) {
    put_text_on_screen(reinterpret_cast<const uint8_t*>(text), bytes);
    size_t written = std::fwrite(text, 1, bytes, terminal_out);
    std::fflush(terminal_out);
    return static_cast<ssize_t>(written);
}
#endif

}  // namespace

void console_put(uint8_t c) {
    put_on_screen(c);
#if defined(__EMSCRIPTEN__)
    dos_writing = true;
    std::fputc(c, stdout);
    dos_writing = false;
#else
    std::fputc(c, terminal_out != nullptr ? terminal_out : stdout);
#endif
}

void console_flush() {
#if defined(__EMSCRIPTEN__)
    std::fflush(stdout);
#else
    std::fflush(terminal_out != nullptr ? terminal_out : stdout);
#endif
}

void install_console() {
#if defined(__EMSCRIPTEN__)
    if (!console_installed) {
        std::fflush(stdout);
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        console_installed = true;
    }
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

#if defined(__EMSCRIPTEN__)
// Every write to a descriptor passes here; standard output's goes on the
// screen first, once the console is installed.
extern "C" __wasi_errno_t __real___wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs,
                                                 size_t count, __wasi_size_t* written);

extern "C" __wasi_errno_t __wrap___wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs,
                                                 size_t count, __wasi_size_t* written) {
    if (fd == 1 && console_installed && !dos_writing) {
        for (size_t i = 0; i < count; ++i) {
            put_text_on_screen(iovs[i].buf, iovs[i].buf_len);
        }
    }
    return __real___wasi_fd_write(fd, iovs, count, written);
}
#endif

}  // namespace pc
