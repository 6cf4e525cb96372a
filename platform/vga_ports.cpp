// The VGA's ports: the DAC (pixel mask, read and write index, data), the
// input status register with its vertical retrace, the index/data pairs
// of the CRT controller, graphics controller and sequencer, and the
// attribute controller's one port for index and data in turn. Programs reach
// them through inp/outp; the BIOS mode set writes the same state directly.

#include <cstdint>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/pc_map.h"
#include "platform/vga.h"

namespace pc {
namespace {

constexpr uint8_t dac_state_writing = 0;
constexpr uint8_t dac_state_reading = 3;
// The DAC keeps six bits a component; the top two bits of a write are lost.
constexpr uint8_t dac_component_bits = 0x3f;

constexpr uint8_t status_display_inactive = 0x01;
constexpr uint8_t status_vertical_retrace = 0x08;

// 70 frames a second, 449 scan lines a frame as in mode 13h. The retrace
// bit is set for the first part of each frame; it lasts 1.5 ms, the
// vertical blanking interval, rather than the real 2-line sync pulse, so
// that a polling loop whose reads are spaced by a host poll of its own
// still sees every retrace.
constexpr uint64_t frame_ns = refresh_ns;
constexpr uint64_t retrace_ns = 1'500'000;
constexpr uint64_t line_ns = frame_ns / 449;
constexpr uint64_t line_blank_ns = line_ns / 5;

// The three components of a DAC register arrive one at a time; the
// register is written when the third is in.
uint8_t dac_latch[3];

// A register the picture is made of (the DAC, the CRT controller's, the
// attribute controller's); the sequencer's and the graphics controller's
// steer the CPU's writes and are not shown.
void note_change(uint8_t& cell, uint8_t value) {
    if (cell != value) {
        cell = value;
        picture_moved();
    }
}

uint8_t status_at(uint64_t now) {
    uint64_t within = now % frame_ns;
    if (within < retrace_ns) {
        return status_vertical_retrace | status_display_inactive;
    }
    return within % line_ns >= line_ns - line_blank_ns ? status_display_inactive : 0;
}

// A program that spins on the status waits for the retrace bit to change
// (bit 0 comes and goes with every line, too often to sleep for): the
// machine sleeps until it does. Every read still gives the status at its
// time.
spin_watch retrace_spin;

uint8_t read_status() {
    note_read(read_retrace);
    vga().ac_data_next = false;
    uint64_t now = clock_ns();
    uint8_t status = status_at(now);
    if (spinning(retrace_spin, status & status_vertical_retrace, now)) {
        uint64_t within = now % frame_ns;
        uint64_t change = now - within + (within < retrace_ns ? retrace_ns : frame_ns);
        idle_spin(retrace_spin, change);
        status = status_at(clock_ns());
    }
    return status;
}

uint8_t read_dac_data() {
    vga_state& v = vga();
    uint8_t value = v.dac[v.dac_read_index][v.dac_read_component];
    if (++v.dac_read_component == 3) {
        v.dac_read_component = 0;
        ++v.dac_read_index;
    }
    return value;
}

void write_dac_data(uint8_t value) {
    vga_state& v = vga();
    dac_latch[v.dac_write_component] = value & dac_component_bits;
    if (++v.dac_write_component < 3) {
        return;
    }
    v.dac_write_component = 0;
    auto& entry = v.dac[v.dac_write_index];
    for (int c = 0; c < 3; ++c) {
        note_change(entry[c], dac_latch[c]);
    }
    ++v.dac_write_index;
}

void write_crtc(uint8_t index, uint8_t value) {
    vga_state& v = vga();
    bool start_moved =
        (index == crtc_start_high || index == crtc_start_low) && v.crtc[index] != value;
    note_change(v.crtc[index], value);
    if (start_moved) {
        count_frame_shown();
    }
}

// Bit 5 of the index is kept with it, as the adapter reads it back.
void write_attribute(uint8_t value) {
    vga_state& v = vga();
    if (!v.ac_data_next) {
        v.ac_index = value & 0x3f;
    } else if ((v.ac_index & 0x1f) < v.ac.size()) {
        note_change(v.ac[v.ac_index & 0x1f], value);
    }
    v.ac_data_next = !v.ac_data_next;
}

uint8_t read_attribute() {
    const vga_state& v = vga();
    return (v.ac_index & 0x1f) < v.ac.size() ? v.ac[v.ac_index & 0x1f] : 0;
}

uint8_t read_port(uint16_t port) {
    vga_state& v = vga();
    switch (port) {
        case attribute_port:
            return v.ac_index;
        case attribute_read_port:
            return read_attribute();
        case sequencer_index_port:
            return v.seq_index;
        case sequencer_data_port:
            return v.seq[v.seq_index];
        case dac_pixel_mask_port:
            return v.dac_mask;
        case dac_read_index_port:
            return v.dac_state;
        case dac_write_index_port:
            return v.dac_write_index;
        case dac_data_port:
            return read_dac_data();
        case graphics_index_port:
            return v.gc_index;
        case graphics_data_port:
            return v.gc[v.gc_index];
        case crtc_index_port:
            return v.crtc_index;
        case crtc_data_port:
            return v.crtc[v.crtc_index];
        case input_status_port:
            return read_status();
        default:
            return 0xff;
    }
}

void write_port(uint16_t port, uint8_t value) {
    vga_state& v = vga();
    switch (port) {
        case attribute_port:
            write_attribute(value);
            break;
        case sequencer_index_port:
            v.seq_index = static_cast<uint8_t>(value % v.seq.size());
            break;
        case sequencer_data_port:
            v.seq[v.seq_index] = value;
            break;
        case dac_pixel_mask_port:
            note_change(v.dac_mask, value);
            break;
        case dac_read_index_port:
            v.dac_read_index = value;
            v.dac_read_component = 0;
            v.dac_state = dac_state_reading;
            break;
        case dac_write_index_port:
            v.dac_write_index = value;
            v.dac_write_component = 0;
            v.dac_state = dac_state_writing;
            break;
        case dac_data_port:
            write_dac_data(value);
            break;
        case graphics_index_port:
            v.gc_index = static_cast<uint8_t>(value % v.gc.size());
            break;
        case graphics_data_port:
            v.gc[v.gc_index] = value;
            break;
        case crtc_index_port:
            v.crtc_index = static_cast<uint8_t>(value % v.crtc.size());
            break;
        case crtc_data_port:
            write_crtc(v.crtc_index, value);
            break;
        default:
            break;
    }
}

}  // namespace

void install_vga_ports() {
    retrace_spin = spin_watch{};
    dac_latch[0] = dac_latch[1] = dac_latch[2] = 0;
    register_ports(attribute_port, attribute_read_port, read_port, write_port);
    register_ports(sequencer_index_port, dac_data_port, read_port, write_port);
    register_ports(graphics_index_port, graphics_data_port, read_port, write_port);
    register_ports(crtc_index_port, crtc_data_port, read_port, write_port);
    register_ports(input_status_port, input_status_port, read_port, write_port);
}

}  // namespace pc
