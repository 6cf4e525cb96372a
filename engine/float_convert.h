#pragma once
// Float-to-integer conversion that is defined for every value: truncation
// toward zero as a cast does it, saturating at the ends of the 16-bit range,
// and 0 for a value that is not a number. The engine's own geometry never
// leaves the range; what a damaged model file gives must not make the
// conversion undefined.

#include <cstdint>

#include "engine/fast_paths.h"

#if VGA3D_SSE2
#include <emmintrin.h>
#endif

// value truncated toward zero, clamped to -32768..32767; 0 for a NaN.
inline int16_t trunc_to_int16(double value) {
#if VGA3D_SSE2
    // Without branches: each clamp hands back its second operand, the value,
    // when that is not a number, and the truncation turns a NaN into
    // 0x80000000, whose low 16 bits are 0.
    __m128d v = _mm_set1_pd(value);
    v = _mm_min_sd(_mm_set1_pd(32767.0), v);
    v = _mm_max_sd(_mm_set1_pd(-32768.0), v);
    return static_cast<int16_t>(_mm_cvttsd_si32(v));
#else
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
#endif
}
