#pragma once
// The DOS console's output, as on a PC on the screen through the BIOS
// teletype, and also on the host's standard output. DOS's character and
// string output use it, and so does the C library's standard output, whose
// "\n" is a carriage return and a line feed on the screen, as in a DOS
// program's text-mode stream.

#include <cstdint>

namespace pc {

// One character as DOS writes it: a tab goes to the next column of eight.
void console_put(uint8_t c);
// What the console has written reaches the host's terminal, pipe or file.
void console_flush();

}  // namespace pc
