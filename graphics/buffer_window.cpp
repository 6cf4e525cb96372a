/*
 * Limits reads and writes through far pointers to the memory around a buffer. window_of turns the
 * buffer's block, or the video range, into a span of offsets in the buffer's segment. Copies and
 * fills take a fast route when a whole run fits, and otherwise test or clip so that bytes outside
 * are dropped. copy_rows builds both windows once and applies them to each row.
 */
#include "graphics/buffer_window.h"

#include <algorithm>

#include "platform/memory.h"

namespace {

constexpr uint32_t video_window_start = 0xa0000;
constexpr uint32_t video_window_end = 0xb0000;

// A byte is moved only if both its ends are inside; a source byte outside leaves the destination
// unchanged, whereas load_byte reads it as 0.
void copy_bytes(const buffer_window& to, far_ptr destination, const buffer_window& from,
                far_ptr source, uint32_t bytes, bool skip_zero) {
    for (uint32_t i = 0; i < bytes; ++i) {
        far_ptr s = far_add(source, i);
        far_ptr d = far_add(destination, i);
        if (inside(from, s) && inside(to, d)) {
            uint8_t v = peek_byte(s);
            if (!skip_zero || v != 0) {
                poke_byte(d, v);
            }
        }
    }
}

}  // namespace

buffer_window window_of(far_ptr buffer) {
    uint32_t segment_start = buffer.segment * 16u;
    uint32_t linear = far_linear(buffer);
    uint32_t low = 0;
    uint32_t high = 0;
    if (linear >= video_window_start && linear < video_window_end) {
        low = video_window_start;
        high = video_window_end;
    } else {
        far_block block = far_block_of(buffer);
        low = block.linear;
        high = block.linear + block.bytes;
    }
    // Both ends become offsets from the segment's start, cut to its 64K. For segment 0xa100 in
    // video memory, first is 0 and end is 0xb0000 - 0xa1000 = 0xf000, so the segment's last 0x1000
    // offsets are outside.
    uint32_t first = std::max(low, segment_start) - segment_start;
    uint32_t end = std::min(high, segment_start + 0x10000u) - segment_start;
    if (end <= first) {
        return buffer_window{buffer.segment, 0, 0};
    }
    return buffer_window{buffer.segment, first, end};
}

uint8_t load_byte(const buffer_window& w, far_ptr p) {
    return inside(w, p) ? peek_byte(p) : 0;
}

void store_byte(const buffer_window& w, far_ptr p, uint8_t value) {
    if (inside(w, p)) {
        poke_byte(p, value);
    }
}

void fill_run(const buffer_window& w, far_ptr destination, uint8_t value, uint32_t bytes) {
    if (run_inside(w, destination, bytes)) {
        far_fill(destination, value, bytes);
        return;
    }
    // Clip each of the (at most two, after the wrap) pieces to the window.
    bytes = std::min<uint32_t>(bytes, 0x10000u);
    uint32_t start = destination.offset;
    // A run of 0x20 bytes at offset 0xfff0 becomes 0x10 bytes there and 0x10 from offset 0. Beyond
    // 64K a fill would only repeat offsets already covered.
    uint32_t first_piece = std::min<uint32_t>(bytes, 0x10000u - start);
    auto fill_piece = [&](uint32_t from, uint32_t to) {
        uint32_t lo = std::max(from, w.first);
        uint32_t hi = std::min(to, w.end);
        if (destination.segment == w.segment && lo < hi) {
            far_fill(far_ptr{w.segment, static_cast<uint16_t>(lo)}, value, hi - lo);
        }
    };
    fill_piece(start, start + first_piece);
    fill_piece(0, bytes - first_piece);
}

void copy_run(const buffer_window& to, far_ptr destination, const buffer_window& from,
              far_ptr source, uint32_t bytes, bool skip_zero) {
    if (!skip_zero && run_inside(to, destination, bytes) && run_inside(from, source, bytes)) {
        far_copy(destination, source, bytes);
        return;
    }
    // Skipping colour 0 needs a look at each byte, so far_copy won't do. Direct pointers save the
    // window test per byte; if far_span gives none for either run, copy_bytes does the work.
    if (skip_zero && run_inside(to, destination, bytes) && run_inside(from, source, bytes)) {
        const uint8_t* s = far_span(source, bytes);
        uint8_t* d = far_span(destination, bytes);
        if (s != nullptr && d != nullptr) {
            for (uint32_t i = 0; i < bytes; ++i) {
                if (s[i] != 0) {
                    d[i] = s[i];
                }
            }
            return;
        }
    }
    copy_bytes(to, destination, from, source, bytes, skip_zero);
}

void copy_rows(const row_layout& destination, const row_layout& source, int32_t rows, int32_t bytes,
               bool skip_zero) {
    if (rows <= 0 || bytes <= 0) {
        return;
    }
    const buffer_window to = window_of(destination.buffer);
    const buffer_window from = window_of(source.buffer);
    for (int32_t row = 0; row < rows; ++row) {
        uint32_t d = destination.offset + static_cast<uint32_t>(row * destination.stride);
        uint32_t s = source.offset + static_cast<uint32_t>(row * source.stride);
        copy_run(to, far_add(destination.buffer, d), from, far_add(source.buffer, s),
                 static_cast<uint32_t>(bytes), skip_zero);
    }
}
