#include "host/terminal/messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {
namespace {

bool line_open = false;
bool output_failed = false;  // a write to standard output failed
int output_error = 0;        // errno of the first that failed, if known

// Standard output while a program runs: the bytes go to descriptor 1 as
// before, and the last one is kept, so that the end of the run knows
// whether the program ended its last line.
struct watched_output {
    FILE* original = nullptr;
    FILE* watched = nullptr;
    bool wrote = false;
    char last = '\n';
};

watched_output output;

[[maybe_unused]] ssize_t write_out(void*, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(STDOUT_FILENO, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (output_error == 0) {
                output_error = n < 0 ? errno : EIO;
            }
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    if (size > 0) {
        output.wrote = true;
        output.last = data[size - 1];
    }
    return static_cast<ssize_t>(size);
}

// Standard output and standard error are the same terminal, pipe or file
// (in the web build, the page's one console box).
bool shared_output() {
#if defined(__EMSCRIPTEN__)
    return true;
#else
    struct stat out {};
    struct stat err {};
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
           out.st_dev == err.st_dev && out.st_ino == err.st_ino;
#endif
}

}  // namespace

void watch_output() {
#if defined(__EMSCRIPTEN__)
    // The web build's C library keeps stdout fixed, and its output goes to
    // the page, which has no write errors to watch for.
    return;
#else
    if (output.watched != nullptr) {
        return;
    }
    std::fflush(stdout);
    cookie_io_functions_t functions{};
    functions.write = write_out;
    FILE* watched = fopencookie(nullptr, "w", functions);
    if (watched == nullptr) {
        return;
    }
    // A terminal sees each line as it is written, as it did before.
    std::setvbuf(watched, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    output = watched_output{stdout, watched, false, '\n'};
    stdout = watched;
#endif
}

void tell(const std::string& text) {
    flush_output();
    if (shared_output()) {
        std::fprintf(stderr, "\n%s", text.c_str());
        line_open = true;
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

void end_output() {
    flush_output();
    if (line_open && shared_output()) {
        std::fputc('\n', stderr);
    } else if (output.wrote && output.last != '\n') {
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    line_open = false;
    if (output.watched != nullptr) {
#if !defined(__EMSCRIPTEN__)
        stdout = output.original;
#endif
        if (std::ferror(output.watched) != 0) {
            output_failed = true;
        }
        if (std::fclose(output.watched) != 0) {
            output_failed = true;
        }
        output = watched_output{};
    }
}

void flush_output() {
    errno = 0;
    if (std::fflush(stdout) != 0 && output_error == 0) {
        output_error = errno;
    }
}

int output_status(const char* program, int status) {
    flush_output();
    bool failed = output_failed || std::ferror(stdout) != 0;
    if (failed) {
        if (output_error != 0) {
            std::fprintf(stderr, "%s: write error on standard output: %s\n", program,
                         std::strerror(output_error));
        } else {
            std::fprintf(stderr, "%s: write error on standard output\n", program);
        }
    }
    failed = std::ferror(stderr) != 0 || failed;
    return failed && status == 0 ? 1 : status;
}

}  // namespace host
