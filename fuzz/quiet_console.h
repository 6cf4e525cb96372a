#pragma once
// Power-on for a harness whose reader reports every bad file. The machine's
// console would put each message on the emulated text page (scrolling it
// costs more than the read) and then on the C stream found at power-on; the
// harness has the C stream go to /dev/null and, once the machine is on,
// gives the C library that stream instead of the console, so a message
// costs one write to /dev/null.

#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"

namespace fuzz {

inline void power_on_quietly() {
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    if (quiet == nullptr) {
        std::abort();
    }
    pc::power_on();
    stdout = quiet;
}

}  // namespace fuzz
