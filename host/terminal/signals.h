#pragma once
// How signals end a run. Ctrl+C and SIGTERM end the program the way Esc
// does: the first asks the host to hold Esc down until the program ends; a
// second ends the process at once. Headless, where no one is there to send
// a second, the first also gives the program a moment
// (headless_quit_grace_ms) to end on Esc and then ends the process as a
// second would, wherever the program is: deaf to Esc, waiting for a
// joystick button, or blocked reading a file that never ends. Every other
// signal that ends a process (SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
// SIGQUIT, the faults, ...) ends it at once, of that signal, but for the
// SIGPIPE of the process's own write into a pipe nobody reads, which is a
// write error (reported, status 1) while the run goes on; a signal ignored
// by whoever started the run (SIGHUP under nohup) stays ignored.
// Whichever way, the process ends through end_now (end_now.h).

namespace host {

// How long a headless program has to end after the first quit signal.
constexpr int headless_quit_grace_ms = 500;

// Installed by run_program before the program starts.
void install_signal_handlers(bool headless);
// The program has ended: from now on the grace never runs out, so that the
// host's own work after it (the recording put in place) is never cut short.
void quit_grace_off();
// A quit has been asked for by a signal since the start.
bool quit_signalled();

}  // namespace host
