#pragma once
// The one way a run ends at once, wherever it is.

namespace host {

// Ends the process now: removes the temporary files of the recordings and
// screenshots being written (so the user's own files stay as they were),
// puts the terminal back as it was found, and ends with `status` or, when
// `signal_number` is not 0, of that signal as its default action would,
// so that whoever started the run sees how it ended. Safe in a signal
// handler; a caller on the program's thread says why first (tell) and ends
// its output (end_output).
//
// Called by the signal handlers (signals.cpp: a fatal signal, a second
// Ctrl+C or SIGTERM, the headless grace running out) and by the session
// (the window closed a second time).
[[noreturn]] void end_now(int status, int signal_number = 0);

}  // namespace host
