#include "host/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace host {
namespace {

struct saved_terminal {
    termios settings{};
    volatile sig_atomic_t changed = 0;
};

saved_terminal saved;

termios raw_settings{};

void restore_at_exit() {
    restore_terminal_now();
}

// Ctrl+Z: the shell gets its terminal back while the program is stopped,
// and the program its raw keys when it goes on.
void on_stop_signal(int) {
    bool was_raw = saved.changed != 0;
    restore_terminal_now();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);  // stopped here until continued
    std::signal(SIGTSTP, on_stop_signal);
    if (was_raw && tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw_settings) == 0) {
        saved.changed = 1;
    }
}

// With standard input closed, the next file the program opens would become
// descriptor 0 and be read as keys; /dev/null keeps the place.
void keep_stdin_open() {
    if (fcntl(STDIN_FILENO, F_GETFD) == -1) {
        int fd = open("/dev/null", O_RDONLY);
        if (fd > STDIN_FILENO) {
            dup2(fd, STDIN_FILENO);
            close(fd);
        }
    }
}

void enter_raw_mode() {
    if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        return;
    }
    termios raw{};
    if (tcgetattr(STDIN_FILENO, &saved.settings) != 0) {
        return;
    }
    raw = saved.settings;
    // Keys one at a time and unechoed; Ctrl+C still raises SIGINT and output
    // still turns "\n" into a new line.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    static bool handlers_installed = false;
    if (!handlers_installed) {
        handlers_installed = true;
        // The fatal signals restore it on their way out (signals.h).
        std::atexit(restore_at_exit);
        std::signal(SIGTSTP, on_stop_signal);
    }
    raw_settings = raw;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) {
        saved.changed = 1;
    }
}

}  // namespace

void restore_terminal_now() {
    if (saved.changed) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.settings);
        saved.changed = 0;
    }
}

terminal::terminal() {
    keep_stdin_open();
    enter_raw_mode();
}

terminal::~terminal() {
    restore_terminal_now();
}

bool terminal::typing_possible() const {
    return !at_end_ && isatty(STDIN_FILENO) != 0;
}

void terminal::pump() {
    // What the program has not taken yet stays in the pipe beyond this, so
    // endless input (yes | flight) costs no memory.
    constexpr std::size_t enough_waiting = 4096;
    while (!at_end_ && waiting_.size() < enough_waiting) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) {
            return;
        }
        if ((p.revents & (POLLIN | POLLHUP)) == 0) {
            at_end_ = true;  // closed or unreadable: nothing more can come
            return;
        }
        uint8_t buffer[256];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            at_end_ = true;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            uint8_t c = buffer[i];
            // Enter is 13 on the PC; "\r\n" from a file is one Enter.
            if (c == '\n' && last_was_cr_) {
                last_was_cr_ = false;
                continue;
            }
            last_was_cr_ = c == '\r';
            waiting_.push_back(c == '\n' ? '\r' : c);
        }
        if (n < static_cast<ssize_t>(sizeof buffer)) {
            return;
        }
    }
}

int terminal::next_key() {
    if (waiting_.empty()) {
        return -1;
    }
    int c = waiting_.front();
    waiting_.pop_front();
    return c;
}

}  // namespace host
