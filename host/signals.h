#pragma once
// Ctrl+C and SIGTERM end the program the way Esc does: the first asks the
// host to hold Esc down until the program ends; a second ends the process
// at once, the terminal restored.

namespace host {

// Installed by run_program before the program starts.
void install_quit_signals();
// A quit has been asked for by a signal since the start.
bool quit_signalled();

}  // namespace host
