#pragma once
// A real-mode address: segment and 16-bit offset. The emulated PC's memory is
// addressed only through these, so offset arithmetic wraps inside the 64 KiB
// window of the segment exactly as on the original machine, and no address can
// reach outside the emulated memory.

#include <cstdint>

struct far_ptr {
    uint16_t segment;
    uint16_t offset;
};

constexpr far_ptr far_null{0, 0};

constexpr bool far_is_null(far_ptr p) { return p.segment == 0 && p.offset == 0; }

constexpr bool operator==(far_ptr a, far_ptr b) {
    return a.segment == b.segment && a.offset == b.offset;
}

// p + bytes, the offset wrapping modulo 65536 as 16-bit address arithmetic does.
constexpr far_ptr far_add(far_ptr p, uint32_t bytes) {
    return {p.segment, static_cast<uint16_t>(p.offset + bytes)};
}

constexpr uint32_t far_linear(far_ptr p) { return p.segment * 16u + p.offset; }
