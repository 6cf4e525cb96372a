#pragma once
// The BIOS keyboard buffer as the other built-in services see it: DOS's
// console input reads keys through these, as DOS does through int 16h.

#include <cstdint>

namespace pc {

// The key word (scan code high, character low) at the head of the buffer,
// without removing it; false when none is waiting. Keys typed at the
// terminal are taken into the buffer first.
bool bios_key_waiting(uint16_t& key_word);
// Removes and returns the key word at the head of the buffer, waiting for
// one while running service points. When no key can come any more it
// returns Enter (1C0Dh).
uint16_t bios_read_key();

}  // namespace pc
