#include "graphics/unchained.h"

#include "graphics/frame.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc_map.h"
#include "platform/ports.h"

namespace {

constexpr uint8_t seq_map_mask = 0x02;
constexpr uint8_t seq_memory_mode = 0x04;
constexpr uint8_t gc_graphics_mode = 0x05;
constexpr uint8_t gc_miscellaneous = 0x06;
constexpr uint8_t crtc_max_scan_line = 0x09;
constexpr uint8_t crtc_start_high = 0x0c;
constexpr uint8_t crtc_start_low = 0x0d;
constexpr uint8_t crtc_underline = 0x14;
constexpr uint8_t crtc_mode_control = 0x17;

constexpr uint8_t all_planes = 0x0f;
constexpr uint16_t page_words = 16000;  // 32000 bytes of each plane
constexpr uint8_t page_1_start_high = 0x80;

// Index, read the data port, write back (value & clear) | set.
void read_modify_write(uint16_t index_port, uint16_t data_port, uint8_t index, uint8_t clear,
                       uint8_t set = 0) {
    outp(index_port, index);
    uint8_t value = inp(data_port);
    outp(data_port, static_cast<uint8_t>((value & clear) | set));
}

// Index and data in one 16-bit output.
void write_register(uint16_t index_port, uint8_t index, uint8_t value) {
    outpw(index_port, make_word(value, index));
}

}  // namespace

void set_unchained_mode() {
    cpu_regs regs;
    regs.ax = 0x0013;
    int86(video_vector, &regs, &regs);
    // One scan line per pixel row: 400 lines.
    read_modify_write(crtc_index_port, crtc_data_port, crtc_max_scan_line, 0xf0);
    // Double-word addressing off, byte addressing on.
    read_modify_write(crtc_index_port, crtc_data_port, crtc_underline, 0xbf);
    read_modify_write(crtc_index_port, crtc_data_port, crtc_mode_control, 0xff, 0x40);
    // Odd/even addressing and the chaining of odd and even planes off.
    read_modify_write(graphics_index_port, graphics_data_port, gc_graphics_mode, 0xef);
    read_modify_write(graphics_index_port, graphics_data_port, gc_miscellaneous, 0xfd);
    // Chain-4 off, odd/even off.
    read_modify_write(sequencer_index_port, sequencer_data_port, seq_memory_mode, 0xf7, 0x04);
    write_register(sequencer_index_port, seq_map_mask, all_planes);
    far_fill_words(video_buffer, 0, page_words);
}

void clear_unchained(int16_t color) {
    write_register(sequencer_index_port, seq_map_mask, all_planes);
    uint8_t c = low_byte(static_cast<uint16_t>(color));
    far_fill_words(video_buffer, make_word(c, c), page_words);
}

void plot_pixel_unchained(int16_t x, int16_t y, int16_t color) {
    write_register(sequencer_index_port, seq_map_mask, static_cast<uint8_t>(1u << (x & 3)));
    // 16-bit offset arithmetic: it wraps inside the video window.
    uint16_t offset = static_cast<uint16_t>(y * 80 + (x >> 2));
    poke_byte(far_add(video_buffer, offset), low_byte(static_cast<uint16_t>(color)));
}

void set_display_page(int16_t page) {
    if (page != 0 && page != 1) {
        return;
    }
    write_register(crtc_index_port, crtc_start_low, 0x00);
    write_register(crtc_index_port, crtc_start_high, page == 0 ? 0x00 : page_1_start_high);
}
