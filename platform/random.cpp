/*
 * Each draw advances one shared linear congruential state.
 */
#include "platform/random.h"

namespace {
uint32_t state = 1;
}

int16_t random_next() {
    state = state * 1103515245u + 12345u;
    // Bits 16 to 30, so never negative.
    return static_cast<int16_t>((state / 65536u) % 32768u);
}

void random_seed(uint32_t seed) {
    state = seed;
}
