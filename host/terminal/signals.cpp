#include "host/terminal/signals.h"

#include <sys/time.h>
#include <unistd.h>

#include <csignal>

#include "host/terminal/end_now.h"

namespace host {
namespace {

volatile sig_atomic_t quit_requests = 0;
volatile sig_atomic_t first_signal = 0;
volatile sig_atomic_t grace_timer = 0;    // headless: the first quit starts the grace
volatile sig_atomic_t grace_running = 0;  // the grace's timer is set

// Signals whose default ends the process, other than the quit signals and
// the faults.
constexpr int fatal_signals[] = {SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2,
                                 SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
// The program's own faults: caught only where nobody else has (a
// sanitizer keeps its own handler and its report).
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void on_quit_signal(int signal_number) {
    if (quit_requests > 0) {
        end_now(0, signal_number);
    }
    quit_requests = 1;
    first_signal = signal_number;
    if (grace_timer) {
        grace_running = 1;
        itimerval once{};
        once.it_value.tv_sec = headless_quit_grace_ms / 1000;
        once.it_value.tv_usec = headless_quit_grace_ms % 1000 * 1000;
        setitimer(ITIMER_REAL, &once, nullptr);
    }
}

void on_fatal_signal(int signal_number) {
    end_now(0, signal_number);
}

// The grace's timer is the kernel's SIGALRM: the grace is over, and the
// process ends of the signal that began it. A SIGALRM sent by someone (kill)
// is fatal as any other.
void on_alarm(int signal_number, siginfo_t* info, void*) {
    if (grace_running && info != nullptr && info->si_code == SI_KERNEL) {
        end_now(0, first_signal);
    }
    end_now(0, signal_number);
}

// A SIGPIPE that the process's own write into a pipe nobody reads raised
// (the kernel's, sent as if by the process itself) is a write error: the
// write fails with EPIPE and its writer reports it, as for a full disk, and
// the run goes on to put its recordings in place. One sent by another
// process is fatal as any other.
void on_pipe(int signal_number, siginfo_t* info, void*) {
    if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) {
        return;
    }
    end_now(0, signal_number);
}

bool ignored(int signal_number) {
    struct sigaction now {};
    return sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

bool left_by_default(int signal_number) {
    struct sigaction now {};
    return sigaction(signal_number, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
           now.sa_handler == SIG_DFL;
}

}  // namespace

void install_signal_handlers(bool headless) {
    quit_requests = 0;
    grace_running = 0;
    grace_timer = headless ? 1 : 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_quit_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = on_fatal_signal;
    for (int s : fatal_signals) {
        if (!ignored(s)) {
            sigaction(s, &action, nullptr);
        }
    }
    for (int s : fault_signals) {
        if (left_by_default(s)) {
            sigaction(s, &action, nullptr);
        }
    }
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    if (!ignored(SIGALRM)) {
        action.sa_sigaction = on_alarm;
        sigaction(SIGALRM, &action, nullptr);
    }
    if (!ignored(SIGPIPE)) {
        action.sa_sigaction = on_pipe;
        sigaction(SIGPIPE, &action, nullptr);
    }
}

void quit_grace_off() {
    grace_timer = 0;
    grace_running = 0;
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
}

bool quit_signalled() {
    return quit_requests != 0;
}

}  // namespace host
