#pragma once
// The host's own messages while a program runs (screenshots saved, the
// recording written), on standard error. The programs' console messages
// begin with a new line and have none at their end, so where standard
// error and standard output reach the same terminal, pipe or file, a host
// message does the same and still stands on a line of its own.

#include <string>

namespace host {

// Before the program starts: standard output is watched from here on, so
// that end_output knows how the program left it.
void watch_output();

// Writes `text` (one line, no new line of its own) as a message, after what
// the program has written so far.
void tell(const std::string& text);

// After the program has ended: its last line (or the last message's) is
// ended, on a terminal, a pipe or a file alike, so that whatever reads the
// output gets whole lines and the shell's prompt a line of its own.
void end_output();

// Flushes the program's standard output; the reason of a write that failed
// is kept for output_status. tell and end_output flush through it.
void flush_output();

// Once everything is written: a write error on standard output or standard
// error since the start (a full disk, a closed pipe with SIGPIPE ignored)
// is reported once on standard error, where that can still be written, and
// makes a status of 0 into 1, as GNU tools do. Any other status is kept.
int output_status(const char* program, int status);

}  // namespace host
