#pragma once
// Standard input as the emulated PC's console keyboard. A terminal is put in
// raw mode (one key at a time, no echo) while the program runs and restored
// on every way out: a normal end, exit(), a second Ctrl+C, a fatal signal.
// Piped input is read as characters; its end is noticed.

#include <cstdint>
#include <deque>

namespace host {

// The console keyboard while a program runs.
class terminal {
  public:
    // Takes over standard input (raw mode if it is the terminal of the
    // foreground job). Only one may exist at a time.
    terminal();
    ~terminal();
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;

    // Reads what is waiting, without blocking. Called from the host's poll.
    void pump();
    // The next character typed, Enter as 13; -1 when none is waiting.
    int next_key();
    // Standard input is at its end and everything read has been taken.
    bool ended() const { return at_end_ && waiting_.empty(); }
    // Someone may still type: standard input is a terminal, not at its end.
    bool typing_possible() const;

  private:
    std::deque<uint8_t> waiting_;
    bool at_end_ = false;
    bool last_was_cr_ = false;
};

// Puts the terminal back as it was; safe inside a signal handler. Does
// nothing when no terminal was changed.
void restore_terminal_now();

}  // namespace host
