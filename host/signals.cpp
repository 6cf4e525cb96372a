/*
 * The first SIGINT or SIGTERM only sets a flag for quit_signalled to report; the next ends the
 * process.
 */
#include "host/signals.h"

#include <csignal>

#include "host/terminal.h"

namespace host {
namespace {

volatile sig_atomic_t quit_requests = 0;

void on_quit_signal(int signal_number) {
    if (quit_requests > 0) {
        restore_terminal_now();
        std::signal(signal_number, SIG_DFL);
        // Blocked while its handler runs, the signal takes its default action on return.
        std::raise(signal_number);
        return;
    }
    quit_requests = 1;
}

}  // namespace

void install_quit_signals() {
    quit_requests = 0;
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    // A blocked read resumes after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool quit_signalled() {
    return quit_requests != 0;
}

}  // namespace host
