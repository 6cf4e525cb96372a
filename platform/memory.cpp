#include "platform/memory.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/device.h"
#include "platform/ram.h"
#include "platform/vga.h"

namespace pc {
namespace {

constexpr uint32_t window_start = 0xa0000;
constexpr uint32_t window_end = 0xb0000;
constexpr uint32_t tick_counter = 0x46c;

// One contiguous piece of an access: linear start, length, and whether it
// lies in the VGA window.
struct piece {
    uint32_t linear;
    uint32_t bytes;
    bool video;
};

// Split an access of `bytes` at p into pieces that neither wrap their
// segment nor straddle the window's edges, and hand each to `fn` with the
// number of bytes already done.
template <typename Fn>
void for_each_piece(far_ptr p, uint32_t bytes, Fn&& fn) {
    uint32_t done = 0;
    uint16_t offset = p.offset;
    while (done < bytes) {
        uint32_t linear = p.segment * 16u + offset;
        uint32_t run = std::min<uint32_t>(bytes - done, 0x10000u - offset);
        if (linear < window_start && linear + run > window_start) {
            run = window_start - linear;
        } else if (linear < window_end && linear + run > window_end) {
            run = window_end - linear;
        }
        bool video = linear >= window_start && linear < window_end;
        fn(piece{linear, run, video}, done);
        done += run;
        offset = static_cast<uint16_t>(offset + run);
    }
}

bool touches_clock(uint32_t linear, uint32_t bytes) {
    return linear < tick_counter + 4 && linear + bytes > tick_counter;
}

void read_bytes(far_ptr p, uint8_t* out, uint32_t bytes) {
    for_each_piece(p, bytes, [&](piece s, uint32_t done) {
        if (s.video) {
            service_point();
            vga_window_read(static_cast<uint16_t>(s.linear - window_start), out + done, s.bytes);
            return;
        }
        if (touches_clock(s.linear, s.bytes)) {
            service_point();
            update_bios_clock();
        }
        std::memcpy(out + done, ram().data() + s.linear, s.bytes);
    });
}

// Returns how many of the bytes went into video memory. A write of a
// frame's worth counts a frame shown unless it is one piece of a larger
// copy (`of_frame` when that copy is a frame's worth), which counts its
// frame when it is done. A frame's bytes get the mouse cursor back on top
// as soon as they are in, before the bus is waited for: the host looks at
// the picture while it waits.
uint32_t write_bytes(far_ptr p, const uint8_t* in, uint32_t bytes, bool whole_call = true,
                     bool of_frame = false) {
    uint32_t video_bytes = 0;
    for_each_piece(p, bytes, [&](piece s, uint32_t done) {
        if (s.video) {
            vga_window_write(static_cast<uint16_t>(s.linear - window_start), in + done, s.bytes);
            video_bytes += s.bytes;
        } else {
            std::memmove(ram().data() + s.linear, in + done, s.bytes);
        }
    });
    if (video_bytes > 0) {
        if (of_frame || (whole_call && video_bytes >= 64000)) {
            mouse_cursor_over_frame();
        }
        charge_bus(video_bytes);
        if (whole_call && video_bytes >= 64000) {
            count_frame_shown();
        }
        service_point();
    }
    return video_bytes;
}

// Fill with a repeated pattern of 1, 2 or 4 bytes.
void fill_pattern(far_ptr p, const uint8_t* pattern, uint32_t pattern_bytes, uint32_t bytes) {
    bool uniform =
        std::all_of(pattern, pattern + pattern_bytes, [&](uint8_t b) { return b == pattern[0]; });
    uint32_t video_bytes = 0;
    for_each_piece(p, bytes, [&](piece s, uint32_t done) {
        if (s.video) {
            vga_window_fill(static_cast<uint16_t>(s.linear - window_start), pattern, pattern_bytes,
                            done % pattern_bytes, s.bytes);
            video_bytes += s.bytes;
        } else if (uniform) {
            std::memset(ram().data() + s.linear, pattern[0], s.bytes);
        } else {
            uint8_t* out = ram().data() + s.linear;
            for (uint32_t i = 0; i < s.bytes; ++i) {
                out[i] = pattern[(done + i) % pattern_bytes];
            }
        }
    });
    if (video_bytes > 0) {
        if (video_bytes >= 64000) {
            mouse_cursor_over_frame();
        }
        charge_bus(video_bytes);
        if (video_bytes >= 64000) {
            count_frame_shown();
        }
        service_point();
    }
}

}  // namespace

std::array<uint8_t, ram_size>& ram() {
    static std::array<uint8_t, ram_size> memory{};
    return memory;
}

}  // namespace pc

using namespace pc;

uint8_t peek_byte(far_ptr p) {
    uint8_t v;
    read_bytes(p, &v, 1);
    return v;
}

uint16_t peek_word(far_ptr p) {
    uint8_t b[2];
    read_bytes(p, b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t peek_dword(far_ptr p) {
    uint8_t b[4];
    read_bytes(p, b, 4);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void poke_byte(far_ptr p, uint8_t value) {
    // A byte cannot wrap its segment; outside the window it is a plain store.
    uint32_t linear = far_linear(p);
    if (linear < window_start || linear >= window_end) {
        ram()[linear] = value;
        return;
    }
    write_bytes(p, &value, 1);
}

void poke_word(far_ptr p, uint16_t value) {
    const uint8_t b[2] = {low_byte(value), high_byte(value)};
    write_bytes(p, b, 2);
}

void poke_dword(far_ptr p, uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    write_bytes(p, b, 4);
}

void far_copy(far_ptr destination, far_ptr source, uint32_t bytes) {
    // Ascending, like a string move: when the two ranges overlap with the
    // destination above the source, bytes already written are read again.
    // A destination that wraps inside ordinary memory may come back onto the
    // source out of order, so it takes the piecewise way below.
    uint8_t* direct = far_span(source, bytes);
    bool destination_wraps = bytes > 0x10000u - destination.offset;
    bool into_video = destination.segment == window_start / 16;
    if (direct != nullptr && (!destination_wraps || into_video)) {
        uint32_t s = far_linear(source);
        uint32_t d = far_linear(destination);
        bool overlaps_forward = d > s && d < s + bytes;
        if (!overlaps_forward) {
            write_bytes(destination, direct, bytes);
            return;
        }
    }
    // Pieces that wrap neither segment, so that their linear addresses tell
    // the overlap whatever segments name the two ranges.
    uint8_t chunk[4096];
    uint32_t done = 0;
    uint32_t video_bytes = 0;
    while (done < bytes) {
        far_ptr s = far_add(source, done);
        far_ptr d = far_add(destination, done);
        uint32_t run = std::min<uint32_t>(
            {bytes - done, sizeof chunk, 0x10000u - s.offset, 0x10000u - d.offset});
        uint32_t gap = far_linear(d) - far_linear(s);
        if (gap > 0 && gap < run) {
            run = gap;  // keep the forward overlap byte-exact
        }
        read_bytes(s, chunk, run);
        video_bytes += write_bytes(d, chunk, run, false, bytes >= 64000);
        done += run;
    }
    if (video_bytes >= 64000) {
        count_frame_shown();
        service_point();
    }
}

void far_fill(far_ptr destination, uint8_t value, uint32_t bytes) {
    fill_pattern(destination, &value, 1, bytes);
}

void far_fill_words(far_ptr destination, uint16_t value, uint32_t count) {
    const uint8_t b[2] = {low_byte(value), high_byte(value)};
    fill_pattern(destination, b, 2, count * 2);
}

void far_fill_dwords(far_ptr destination, uint32_t value, uint32_t count) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    fill_pattern(destination, b, 4, count * 4);
}

void far_write(far_ptr destination, const void* source, uint32_t bytes) {
    write_bytes(destination, static_cast<const uint8_t*>(source), bytes);
}

void far_read(void* destination, far_ptr source, uint32_t bytes) {
    read_bytes(source, static_cast<uint8_t*>(destination), bytes);
}

uint8_t* far_span(far_ptr p, uint32_t bytes) {
    uint32_t linear = far_linear(p);
    if (bytes > 0x10000u - p.offset) {
        return nullptr;
    }
    bool clear_of_window = linear + bytes <= 0xa0000 || linear >= 0xb0000;
    return clear_of_window ? ram().data() + linear : nullptr;
}
