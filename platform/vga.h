#pragma once
// The VGA's state, shared by the adapter's parts: video memory and the
// window at A000h (vga_memory.cpp), the DAC, status and register ports
// (vga_ports.cpp), the BIOS mode set and text services (bios_video.cpp,
// bios_teletype.cpp) and the scan-out (vga_memory.cpp, text_scan_out.cpp).

#include <array>
#include <cstdint>

namespace pc {

// Plane p, offset o lives at byte 4 * o + p.
constexpr uint32_t vram_size = 256 * 1024;

struct vga_state {
    std::array<uint8_t, vram_size> vram{};
    std::array<std::array<uint8_t, 3>, 256> dac{};
    uint8_t dac_mask = 0xff;
    uint8_t dac_read_index = 0;
    uint8_t dac_write_index = 0;
    uint8_t dac_read_component = 0;
    uint8_t dac_write_component = 0;
    uint8_t dac_state = 0;  // 0 after a write index, 3 after a read index
    uint8_t seq_index = 0;
    std::array<uint8_t, 8> seq{};
    uint8_t gc_index = 0;
    std::array<uint8_t, 16> gc{};
    uint8_t crtc_index = 0;
    std::array<uint8_t, 32> crtc{};
    // The attribute controller: one port takes an index and then a value in
    // turn; reading the input status register sets it back to the index.
    uint8_t ac_index = 0;
    bool ac_data_next = false;
    std::array<uint8_t, 21> ac{};
    bool text_mode = true;
    // Moves on with every change of the picture shown (see picture_version).
    uint64_t version = 1;
};

vga_state& vga();

constexpr uint8_t seq_map_mask = 0x02;
constexpr uint8_t seq_memory_mode = 0x04;
constexpr uint8_t gc_read_map = 0x04;
constexpr uint8_t gc_mode = 0x05;
constexpr uint8_t gc_misc = 0x06;
constexpr uint8_t crtc_max_scan_line = 0x09;
constexpr uint8_t crtc_cursor_start = 0x0a;  // bit 5 turns the cursor off
constexpr uint8_t crtc_cursor_end = 0x0b;
constexpr uint8_t crtc_start_high = 0x0c;
constexpr uint8_t crtc_start_low = 0x0d;
constexpr uint8_t crtc_cursor_high = 0x0e;
constexpr uint8_t crtc_cursor_low = 0x0f;
constexpr uint8_t crtc_underline = 0x14;
constexpr uint8_t crtc_mode_control = 0x17;
// Attribute controller registers 0 to 15 are the palette.
constexpr uint8_t ac_mode_control = 0x10;  // bit 2 line graphics, bit 3 blink
constexpr uint8_t ac_plane_enable = 0x12;
constexpr uint8_t ac_panning = 0x13;
constexpr uint8_t ac_colour_select = 0x14;

// Text memory at B800h: 80 x 25 cells of a character and its attribute, in
// 32 KiB that hold 8 pages of 4 KiB.
constexpr uint32_t text_memory = 0xb8000;
constexpr uint32_t text_memory_bytes = 0x8000;
constexpr int text_columns = 80;
constexpr int text_rows = 25;
constexpr int text_cell_width = 9;
constexpr int text_cell_height = 16;
// The glyphs of text mode are in plane 2, 32 bytes a character.
constexpr uint32_t glyph_bytes = 32;

// The text-mode picture (720 x 400) into `out`'s pixels; blink and cursor
// as at `now_ns` on the machine's clock.
struct picture;
void scan_out_text(picture& out, uint64_t now_ns);
// Whether the text picture at host time `now_ns` differs from the one at
// the last call that found it changed.
bool text_picture_moved(uint64_t now_ns);

// Something the picture is made of has changed.
inline void picture_moved() {
    ++vga().version;
}

inline bool vga_chain4() {
    return (vga().seq[seq_memory_mode] & 0x08) != 0;
}

// The CPU's view of the window at A000h, offsets 0..FFFFh; `bytes` never
// runs past the window's end (the caller splits at the wrap).
void vga_window_write(uint16_t offset, const uint8_t* source, uint32_t bytes);
void vga_window_fill(uint16_t offset, const uint8_t* pattern, uint32_t pattern_bytes,
                     uint32_t phase, uint32_t bytes);
void vga_window_read(uint16_t offset, uint8_t* destination, uint32_t bytes);

}  // namespace pc
