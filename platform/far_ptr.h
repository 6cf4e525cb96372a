#pragma once
// A real-mode address: segment and 16-bit offset. The emulated PC's memory is
// addressed only through these, so offset arithmetic wraps inside the 64 KiB
// window of the segment exactly as on a real-mode PC, and no address can reach
// outside the emulated memory.

#include <cstdint>

// The address segment * 16 + offset.
struct far_ptr {
    uint16_t segment;  // in paragraphs of 16 bytes
    uint16_t offset;   // in bytes from the segment's start
};

// 0000:0000, what allocations give when they fail.
constexpr far_ptr far_null{0, 0};

// Whether p is 0000:0000.
constexpr bool far_is_null(far_ptr p) {
    return p.segment == 0 && p.offset == 0;
}

// The same segment and offset (two spellings of one linear address differ).
constexpr bool operator==(far_ptr a, far_ptr b) {
    return a.segment == b.segment && a.offset == b.offset;
}

// p + bytes, the offset wrapping modulo 65536 as 16-bit address arithmetic does.
constexpr far_ptr far_add(far_ptr p, uint32_t bytes) {
    return {p.segment, static_cast<uint16_t>(p.offset + bytes)};
}

// The linear address, segment * 16 + offset.
constexpr uint32_t far_linear(far_ptr p) {
    return p.segment * 16u + p.offset;
}
