/*
 * Writes messages to standard error without running them into the program's standard output. When
 * both streams reach the same place, tell() begins a new line and leaves it open, and line_open
 * has end_output() finish it.
 */
#include "host/messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace host {
namespace {

bool line_open = false;

// Standard output and standard error are the same terminal, pipe or file.
bool shared_output() {
    struct stat out {};
    struct stat err {};
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
           out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

}  // namespace

void tell(const std::string& text) {
    // Buffered program output must go out first, or it would appear after the message.
    std::fflush(stdout);
    if (shared_output()) {
        std::fprintf(stderr, "\n%s", text.c_str());
        line_open = true;
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

void end_output() {
    std::fflush(stdout);
    if (line_open && shared_output()) {
        std::fputc('\n', stderr);
    } else if (isatty(STDOUT_FILENO)) {
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    line_open = false;
}

}  // namespace host
