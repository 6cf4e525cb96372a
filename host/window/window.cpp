/*
 * Supplies the default window clock from steady_clock, so changes to the system's time cannot move
 * a deadline.
 */
#include "host/window/window.h"

#include <chrono>

namespace host {

uint64_t window::now_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace host
