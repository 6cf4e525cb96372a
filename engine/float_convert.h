#pragma once
// Float-to-integer conversion that is defined for every value: truncation
// toward zero as a cast does it, saturating at the ends of the 16-bit range,
// and 0 for a value that is not a number. The engine's own geometry never
// leaves the range; what a damaged model file gives must not make the
// conversion undefined.

#include <cstdint>

// value truncated toward zero, clamped to -32768..32767; 0 for a NaN.
inline int16_t trunc_to_int16(double value) {
    if (value >= 32767.0) {
        return INT16_MAX;
    }
    if (value <= -32768.0) {
        return INT16_MIN;
    }
    if (!(value == value)) {
        return 0;
    }
    return static_cast<int16_t>(value);
}
