#pragma once
// The pseudo-random generator the library draws from (the star field, the
// dissolves and the melt). It is ours rather than the C library's so that
// every machine and libc gives the same sequence: the portable generator of
// the C standard's example, results 0 to 32767. Programs never seed it;
// power-on restarts the sequence.

#include <cstdint>

int16_t random_next();
void random_seed(uint32_t seed);
