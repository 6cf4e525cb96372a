#include "graphics/retrace.h"

#include <cstdint>

#include "platform/ports.h"

namespace {
constexpr uint16_t input_status = 0x3da;
constexpr uint8_t vertical_retrace = 0x08;
}  // namespace

void wait_for_vertical_retrace() {
    while ((inp(input_status) & vertical_retrace) != 0) {
    }
    while ((inp(input_status) & vertical_retrace) == 0) {
    }
}
