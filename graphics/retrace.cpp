/*
 * Polls the VGA input status port until a vertical retrace begins.
 */
#include "graphics/retrace.h"

#include <cstdint>

#include "platform/pc_map.h"
#include "platform/ports.h"

namespace {
constexpr uint8_t vertical_retrace = 0x08;
}  // namespace

void wait_for_vertical_retrace() {
    // Without this first loop, a call made in mid-retrace would return at once.
    while ((inp(input_status_port) & vertical_retrace) != 0) {
    }
    while ((inp(input_status_port) & vertical_retrace) == 0) {
    }
}
