#include "host/terminal/signals.h"

#include <sys/time.h>

#include <csignal>

#include "host/record/replaced_file.h"
#include "host/terminal/terminal.h"

namespace host {
namespace {

volatile sig_atomic_t quit_requests = 0;
volatile sig_atomic_t first_signal = 0;
volatile sig_atomic_t grace_timer = 0;

void end_process(int signal_number) {
    restore_terminal_now();
    remove_temporary_files_now();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void on_quit_signal(int signal_number) {
    if (quit_requests > 0) {
        end_process(signal_number);
        return;
    }
    quit_requests = 1;
    first_signal = signal_number;
    if (grace_timer) {
        itimerval once{};
        once.it_value.tv_sec = headless_quit_grace_ms / 1000;
        once.it_value.tv_usec = headless_quit_grace_ms % 1000 * 1000;
        setitimer(ITIMER_REAL, &once, nullptr);
    }
}

// The grace is over: the process ends of the signal that asked it to.
void on_grace_over(int) {
    end_process(first_signal);
}

}  // namespace

void install_quit_signals(bool headless) {
    quit_requests = 0;
    grace_timer = headless ? 1 : 0;
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    if (headless) {
        action.sa_handler = on_grace_over;
        sigaction(SIGALRM, &action, nullptr);
    }
}

void quit_grace_off() {
    grace_timer = 0;
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
}

bool quit_signalled() {
    return quit_requests != 0;
}

}  // namespace host
