#pragma once
// The pseudo-random generator the library draws from (the star field, the
// dissolves and the melt). It is ours rather than the C library's so that
// every machine and libc gives the same sequence: the portable generator of
// the C standard's example, results 0 to 32767. Programs never seed it;
// power-on restarts the sequence.

#include <cstdint>

// The next number of the sequence, 0 to 32767.
int16_t random_next();
// Starts the sequence again from seed (power-on starts it from 1).
void random_seed(uint32_t seed);
