// Video memory and the CPU's window onto it at A000h. With chain-4 on (mode
// 13h) window offset a is byte a, so block moves are plain copies; with it
// off (the unchained mode) a write at offset o goes to byte 4 * o + p of
// every plane p the map mask enables, and a read comes from the plane the
// read map selects. The display scans 320 bytes a line from 4 x the CRT
// start address, each line shown as often as the maximum scan line says.

#include <algorithm>
#include <cstring>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace pc {
namespace {

uint8_t map_mask() {
    return vga().seq[seq_map_mask] & 0x0f;
}

// The lines a graphics mode shows: 400 scan lines, each line shown as often
// as the maximum scan line says.
int shown_lines(const vga_state& v) {
    int repeat = (v.crtc[crtc_max_scan_line] & 0x1f) + 1;
    return std::clamp(400 / repeat, 1, 400);
}

uint32_t display_start(const vga_state& v) {
    return 4u * static_cast<uint32_t>(v.crtc[crtc_start_high] << 8 | v.crtc[crtc_start_low]);
}

// A write to bytes [first, first + count) of video memory: the picture moves
// when they are among the bytes scanned out (in text mode, plane 2 holds the
// glyphs: every write counts).
void video_written(uint32_t first, uint32_t count) {
    const vga_state& v = vga();
    uint32_t start = display_start(v) % vram_size;
    uint32_t shown = 320u * static_cast<uint32_t>(shown_lines(v));
    // Unsigned differences wrap at 2^32, a multiple of the memory's size.
    if (count > 0 && (v.text_mode || (first - start) % vram_size < shown ||
                      (start - first) % vram_size < count)) {
        picture_moved();
    }
}

}  // namespace

vga_state& vga() {
    static vga_state state;
    return state;
}

void vga_window_write(uint16_t offset, const uint8_t* source, uint32_t bytes) {
    vga_state& v = vga();
    if (vga_chain4()) {
        video_written(offset, bytes);
        std::memcpy(v.vram.data() + offset, source, bytes);
        mouse_video_written(offset, bytes);
        return;
    }
    uint8_t mask = map_mask();
    if (mask != 0) {
        video_written(4u * offset, 4u * bytes);
    }
    for (uint32_t i = 0; i < bytes; ++i) {
        uint8_t* cell = v.vram.data() + 4u * (offset + i);
        for (int plane = 0; plane < 4; ++plane) {
            if (mask & 1u << plane) {
                cell[plane] = source[i];
            }
        }
    }
}

void vga_window_fill(uint16_t offset, const uint8_t* pattern, uint32_t pattern_bytes,
                     uint32_t phase, uint32_t bytes) {
    vga_state& v = vga();
    bool uniform =
        std::all_of(pattern, pattern + pattern_bytes, [&](uint8_t b) { return b == pattern[0]; });
    if (vga_chain4() && uniform) {
        video_written(offset, bytes);
        std::memset(v.vram.data() + offset, pattern[0], bytes);
        mouse_video_written(offset, bytes);
        return;
    }
    uint8_t run[256];
    uint32_t done = 0;
    while (done < bytes) {
        uint32_t n = std::min<uint32_t>(bytes - done, sizeof run);
        for (uint32_t i = 0; i < n; ++i) {
            run[i] = pattern[(phase + done + i) % pattern_bytes];
        }
        vga_window_write(static_cast<uint16_t>(offset + done), run, n);
        done += n;
    }
}

void vga_window_read(uint16_t offset, uint8_t* destination, uint32_t bytes) {
    const vga_state& v = vga();
    if (vga_chain4()) {
        std::memcpy(destination, v.vram.data() + offset, bytes);
        return;
    }
    uint32_t plane = v.gc[gc_read_map] & 3u;
    for (uint32_t i = 0; i < bytes; ++i) {
        destination[i] = v.vram[4u * (offset + i) + plane];
    }
}

// The version goes on from where it was, so that a reader never sees an
// old number again for a new picture.
void install_vga() {
    uint64_t version = vga().version;
    vga() = vga_state{};
    vga().version = version + 1;
}

void snapshot(picture& out) {
    const vga_state& v = vga();
    out.palette = v.dac;
    if (v.text_mode) {
        scan_out_text(out, clock_ns());
        return;
    }
    out.width = 320;
    out.height = shown_lines(v);
    uint32_t start = display_start(v);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint32_t at = (start + static_cast<uint32_t>(y) * 320 + x) % vram_size;
            // Each pixel passes the DAC's pixel mask on its way to the palette.
            out.pixels[static_cast<std::size_t>(y) * 320 + x] = v.vram[at] & v.dac_mask;
        }
    }
}

// Text memory is ordinary memory that programs may write directly, and the
// cursor blinks: text mode compares with the picture it last counted.
uint64_t picture_version() {
    vga_state& v = vga();
    if (v.text_mode && text_picture_moved(clock_ns())) {
        picture_moved();
    }
    return v.version;
}

}  // namespace pc
