#pragma once
// The part of a buffer's segment that drawing through a pointer to it may
// touch: all of the video window for pointers into video memory, else the
// far heap block that holds the pointer (the double buffer, a picture's
// pixels, a frame, a save area). Every toolkit routine forms its addresses
// in 16 bits, wrapping inside the segment as real-mode offsets do, and then
// stores or loads only bytes inside this window, so that no coordinate,
// size or scroll value reaches another buffer.

#include <cstdint>

#include "platform/far_ptr.h"

// Where a buffer's accesses may go: offsets [first, end) of one segment.
struct buffer_window {
    uint16_t segment;  // the segment of the buffer
    uint32_t first;    // offsets of the segment, [first, end)
    uint32_t end;      // one past the last offset, at most 10000h
};

// The window of the buffer that p points into: the video window, the far
// heap block holding p, or an empty window when p is in neither.
buffer_window window_of(far_ptr buffer);

// Whether the byte at p lies inside the window.
inline bool inside(const buffer_window& w, far_ptr p) {
    return p.segment == w.segment && p.offset >= w.first && p.offset < w.end;
}

// Whether the window is a whole 64 KiB segment (video memory).
inline bool whole_segment(const buffer_window& w) {
    return w.first == 0 && w.end == 0x10000;
}

// Whether all of `bytes` bytes from p lie inside: without wrapping, or with
// the wrap when the window is the whole segment (video memory).
inline bool run_inside(const buffer_window& w, far_ptr p, uint32_t bytes) {
    if (p.segment != w.segment) {
        return false;
    }
    if (whole_segment(w)) {
        return bytes <= 0x10000;
    }
    return p.offset >= w.first && p.offset + bytes <= w.end;
}

// Byte access and runs that drop whatever falls outside the window (a
// load outside gives 0). Runs wrap inside the segment like the block moves.
uint8_t load_byte(const buffer_window& w, far_ptr p);
// Stores value at p when p is inside the window.
void store_byte(const buffer_window& w, far_ptr p, uint8_t value);
// Stores value in each of `bytes` bytes from p that lie inside the window.
void fill_run(const buffer_window& w, far_ptr destination, uint8_t value, uint32_t bytes);
// Copies byte by byte where both sides are inside their windows; when
// `skip_zero` is set, zero source bytes are not stored (transparency).
void copy_run(const buffer_window& to, far_ptr destination, const buffer_window& from,
              far_ptr source, uint32_t bytes, bool skip_zero);

// Where the rows of one side of copy_rows lie.
struct row_layout {
    far_ptr buffer;   // where the buffer starts: its window is looked up from here
    uint32_t offset;  // of the first row, in bytes from buffer
    int32_t stride;   // bytes from one row to the next
};
// `rows` rows of `bytes` bytes between two buffers: row r of the
// destination starts at destination_offset + r * destination_stride from
// the start of its buffer, that of the source likewise (offsets wrapping in
// 16 bits); each row goes through copy_run with the windows of the two
// buffers. Nothing for rows or bytes of 0 or less.
void copy_rows(const row_layout& destination, const row_layout& source, int32_t rows, int32_t bytes,
               bool skip_zero);
