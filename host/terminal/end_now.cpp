#include "host/terminal/end_now.h"

#include <unistd.h>

#include <csignal>

#include "host/record/replaced_file.h"
#include "host/terminal/terminal.h"

namespace host {

void end_now(int status, int signal_number) {
    remove_temporary_files_now();
    restore_terminal_now();
    if (signal_number != 0) {
        struct sigaction by_default {};
        by_default.sa_handler = SIG_DFL;
        sigemptyset(&by_default.sa_mask);
        sigaction(signal_number, &by_default, nullptr);
        // Inside the signal's own handler it is blocked: raised, it waits
        // until let through, and then ends the process.
        raise(signal_number);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal_number);
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        status = 128 + signal_number;  // a signal whose default does not end a process
    }
    _exit(status);
}

}  // namespace host
