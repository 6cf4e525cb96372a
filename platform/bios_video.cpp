// The video BIOS, interrupt 10h: function 00h sets a mode (13h, the 320 x
// 200 256-colour mode, and 3, 80 x 25 colour text), function 0Fh reports the
// current one; the text services are in bios_teletype.cpp. The mode set
// programs the adapter's registers, clears video memory unless bit 7 of AL
// asks it not to, loads the default palette and, for text, the glyphs.

#include <array>
#include <cstdint>

#include "platform/bios_font.h"
#include "platform/bios_text.h"
#include "platform/device.h"
#include "platform/devices.h"
#include "platform/pc_map.h"
#include "platform/ram.h"
#include "platform/vga.h"

namespace pc {
namespace {

constexpr uint8_t function_set_mode = 0x00;
constexpr uint8_t function_get_mode = 0x0f;
constexpr uint8_t keep_memory = 0x80;

constexpr uint8_t mode_text_80x25 = 0x03;
constexpr uint8_t mode_320x200x256 = 0x13;

constexpr uint8_t text_blank = 0x20;
constexpr uint8_t text_grey_on_black = 0x07;

using rgb = std::array<uint8_t, 3>;

struct mode_registers {
    uint8_t seq_map_mask, seq_memory_mode;
    uint8_t gc_mode, gc_misc;
    uint8_t crtc_max_scan_line, crtc_underline, crtc_mode_control;
    uint8_t ac_mode_control, ac_panning;
};

// Text: 9-dot characters with the line-drawing codes' ninth column, and
// attribute bit 7 as bright background rather than blink.
constexpr mode_registers graphics_registers{0x0f, 0x0e, 0x40, 0x05, 0x41, 0x40, 0xa3, 0x41, 0x00};
constexpr mode_registers text_registers{0x03, 0x02, 0x10, 0x0e, 0x4f, 0x1f, 0xa3, 0x04, 0x08};

// The underline cursor of a 16-line cell: lines 13 and 14.
constexpr uint8_t cursor_first_line = 0x0d;
constexpr uint8_t cursor_last_line = 0x0e;

// The 16 colours of the EGA and the text mode, as the CGA's RGBI made
// them: two-thirds intensity for each colour bit, one third more with the
// intensity bit, and colour 6 brown instead of dark yellow.
rgb text_colour(int n) {
    auto level = [&](int bit) {
        return static_cast<uint8_t>(((n >> bit) & 1) * 42 + ((n >> 3) & 1) * 21);
    };
    rgb c{level(2), level(1), level(0)};
    if (n == 6) {
        c[1] = 21;
    }
    return c;
}

// The VGA's 16 greys, black to white, in steps that look even.
constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The colour wheel at three brightnesses (ceilings 63, 28 and 16), each at
// full, medium and low saturation: the five levels a component steps
// through, from the floor the other components stay at to the ceiling.
using wheel_levels = std::array<uint8_t, 5>;
constexpr wheel_levels wheels[9] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// Hue 0..23 of a wheel: from blue through magenta, red, yellow, green and
// cyan back towards blue, one component rising or falling at a time in
// four steps.
rgb wheel_colour(int hue, const wheel_levels& level) {
    uint8_t floor = level[0];
    uint8_t ceiling = level[4];
    uint8_t rising = level[hue % 4];
    uint8_t falling = level[4 - hue % 4];
    switch (hue / 4) {
        case 0:
            return {rising, floor, ceiling};
        case 1:
            return {ceiling, floor, falling};
        case 2:
            return {ceiling, rising, floor};
        case 3:
            return {falling, ceiling, floor};
        case 4:
            return {floor, ceiling, rising};
        default:
            return {floor, falling, ceiling};
    }
}

// The IBM VGA's default palette, which every mode set loads: the 16 text
// colours, 16 greys, the nine wheels of 24 hues, and black in the last 8
// registers.
void load_default_palette() {
    auto& dac = vga().dac;
    dac.fill(rgb{0, 0, 0});
    for (int n = 0; n < 16; ++n) {
        dac[n] = text_colour(n);
        dac[16 + n] = rgb{greys[n], greys[n], greys[n]};
    }
    int entry = 32;
    for (const wheel_levels& level : wheels) {
        for (int hue = 0; hue < 24; ++hue) {
            dac[entry++] = wheel_colour(hue, level);
        }
    }
}

void program_registers(const mode_registers& r) {
    vga_state& v = vga();
    v.seq[seq_map_mask] = r.seq_map_mask;
    v.seq[seq_memory_mode] = r.seq_memory_mode;
    v.gc[gc_mode] = r.gc_mode;
    v.gc[gc_misc] = r.gc_misc;
    v.crtc[crtc_max_scan_line] = r.crtc_max_scan_line;
    v.crtc[crtc_underline] = r.crtc_underline;
    v.crtc[crtc_mode_control] = r.crtc_mode_control;
    v.crtc[crtc_start_high] = 0;
    v.crtc[crtc_start_low] = 0;
    v.crtc[crtc_cursor_start] = cursor_first_line;
    v.crtc[crtc_cursor_end] = cursor_last_line;
    v.crtc[crtc_cursor_high] = 0;
    v.crtc[crtc_cursor_low] = 0;
    // The attribute palette passes the 16 colours straight to DAC registers
    // 0 to 15, which hold the text colours.
    for (uint8_t i = 0; i < 16; ++i) {
        v.ac[i] = i;
    }
    v.ac[ac_mode_control] = r.ac_mode_control;
    v.ac[ac_plane_enable] = 0x0f;
    v.ac[ac_panning] = r.ac_panning;
    v.ac[ac_colour_select] = 0;
    v.ac_index = 0;
    v.ac_data_next = false;
    v.dac_mask = 0xff;
    v.dac_read_index = v.dac_write_index = 0;
    v.dac_read_component = v.dac_write_component = 0;
    v.dac_state = 0;
    picture_moved();
}

// The character generator's glyphs go into plane 2, as the BIOS loads them
// at a text mode set; the 16 rows of each character, then 16 rows unused.
void load_text_glyphs() {
    vga_state& v = vga();
    for (uint32_t code = 0; code < 256; ++code) {
        for (uint32_t row = 0; row < glyph_bytes; ++row) {
            uint8_t bits = row < text_cell_height ? vga_font_glyphs[code][row] : 0;
            v.vram[4 * (code * glyph_bytes + row) + 2] = bits;
        }
    }
}

void program_mode(uint8_t requested) {
    uint8_t mode = requested & static_cast<uint8_t>(~keep_memory);
    bool clear = (requested & keep_memory) == 0;
    vga_state& v = vga();
    if (mode == mode_320x200x256) {
        program_registers(graphics_registers);
        v.text_mode = false;
        if (clear) {
            v.vram.fill(0);
        }
        ram()[bda_columns] = 40;
    } else if (mode == mode_text_80x25) {
        program_registers(text_registers);
        v.text_mode = true;
        if (clear) {
            for (uint32_t i = 0; i < text_memory_bytes / 2; ++i) {
                ram()[text_memory + 2 * i] = text_blank;
                ram()[text_memory + 2 * i + 1] = text_grey_on_black;
            }
        }
        load_text_glyphs();
        ram()[bda_columns] = 80;
    } else {
        return;  // a mode this adapter does not offer: nothing changes
    }
    load_default_palette();
    ram()[bda_video_mode] = mode;
    ram()[bda_columns + 1] = 0;
    ram()[bda_rows_less_one] = text_rows - 1;
    reset_text_state(cursor_first_line, cursor_last_line);
}

// The mouse driver's cursor comes off the screen before the mode changes
// and goes back on the new screen after, as a DOS mouse driver does.
void set_mode(uint8_t requested) {
    mouse_before_mode_set();
    program_mode(requested);
    mouse_after_mode_set();
}

void video_bios(cpu_regs& regs) {
    switch (high_byte(regs.ax)) {
        case function_set_mode:
            set_mode(low_byte(regs.ax));
            break;
        case function_get_mode:
            regs.ax = make_word(ram()[bda_columns], ram()[bda_video_mode]);
            regs.bx = make_word(ram()[bda_active_page], low_byte(regs.bx));
            break;
        default:
            text_service(regs);
            break;
    }
}

}  // namespace

void install_bios_video() {
    register_service(video_vector, video_bios);
    set_mode(mode_text_80x25);
}

}  // namespace pc
