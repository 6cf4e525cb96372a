// The VGA's scan-out of text mode: 80 x 25 cells from text memory, each 9 x
// 16 pixels, 720 x 400 in all. A cell's character picks its glyph in plane
// 2, its attribute the foreground (low 4 bits) and background (high 4)
// colours, which go through the attribute controller's palette to a DAC
// register. The ninth column is the background, except that with line
// graphics on the codes C0h to DFh repeat their eighth there, so box lines
// join. Blink makes attribute bit 7 blink the character instead of
// brightening the background. The cursor, when on, covers its lines of the
// cell in the foreground colour, blinking 16 frames on and 16 off.

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/machine.h"
#include "platform/ram.h"
#include "platform/vga.h"

namespace pc {
namespace {

constexpr uint64_t cursor_blink_frames = 16;
constexpr uint64_t character_blink_frames = 32;
constexpr int text_width = text_columns * text_cell_width;
constexpr int cells = text_columns * text_rows;
constexpr uint8_t cursor_off = 0x20;

struct blink_phase {
    bool cursor_on, characters_on;
    bool operator==(const blink_phase&) const = default;
};

blink_phase phase_at(uint64_t now_ns) {
    uint64_t frame = now_ns / refresh_ns;
    return {(frame / cursor_blink_frames) % 2 == 0, (frame / character_blink_frames) % 2 == 0};
}

// What a text picture is made of.
struct text_source {
    std::array<uint8_t, 2 * cells> memory{};
    std::array<uint8_t, 32> crtc{};
    std::array<uint8_t, 21> ac{};
    blink_phase phase{};
};
// The one picture_version last counted, to tell when the next differs.
text_source counted;

uint32_t start_cell(const vga_state& v) {
    return static_cast<uint32_t>(v.crtc[crtc_start_high] << 8 | v.crtc[crtc_start_low]);
}

void visible_memory(std::array<uint8_t, 2 * cells>& out) {
    uint32_t start = start_cell(vga());
    for (uint32_t i = 0; i < cells; ++i) {
        uint32_t at = text_memory + 2 * ((start + i) % (text_memory_bytes / 2));
        out[2 * i] = ram()[at];
        out[2 * i + 1] = ram()[at + 1];
    }
}

// A 4-bit attribute colour to the DAC register it shows.
uint8_t dac_index(const vga_state& v, uint8_t colour) {
    uint8_t entry = v.ac[colour & v.ac[ac_plane_enable] & 0x0f] & 0x3f;
    uint8_t select = v.ac[ac_colour_select];
    if (v.ac[ac_mode_control] & 0x80) {
        entry = static_cast<uint8_t>((entry & 0x0f) | (select & 0x03) << 4);
    }
    return static_cast<uint8_t>((entry | (select & 0x0c) << 4) & v.dac_mask);
}

}  // namespace

void scan_out_text(picture& out, uint64_t now_ns) {
    const vga_state& v = vga();
    out.width = text_width;
    out.height = text_rows * text_cell_height;
    std::array<uint8_t, 2 * cells> memory;
    visible_memory(memory);
    blink_phase phase = phase_at(now_ns);

    bool line_graphics = (v.ac[ac_mode_control] & 0x04) != 0;
    bool blink = (v.ac[ac_mode_control] & 0x08) != 0;
    uint32_t cursor =
        static_cast<uint32_t>(v.crtc[crtc_cursor_high] << 8 | v.crtc[crtc_cursor_low]);
    uint32_t cursor_cell = (cursor - start_cell(v)) & 0xffff;
    int cursor_first = v.crtc[crtc_cursor_start] & 0x1f;
    int cursor_last = v.crtc[crtc_cursor_end] & 0x1f;
    bool cursor_shown = (v.crtc[crtc_cursor_start] & cursor_off) == 0 && phase.cursor_on;

    for (uint32_t cell = 0; cell < cells; ++cell) {
        uint8_t code = memory[2 * cell];
        uint8_t attribute = memory[2 * cell + 1];
        uint8_t background = attribute >> 4;
        uint8_t foreground = attribute & 0x0f;
        bool hidden = false;
        if (blink) {
            background &= 0x07;
            hidden = (attribute & 0x80) != 0 && !phase.characters_on;
        }
        uint8_t fore = dac_index(v, foreground);
        uint8_t back = dac_index(v, background);
        bool ninth_repeats = line_graphics && code >= 0xc0 && code <= 0xdf;
        bool has_cursor = cursor_shown && cell == cursor_cell;
        int left = static_cast<int>(cell % text_columns) * text_cell_width;
        int top = static_cast<int>(cell / text_columns) * text_cell_height;
        for (int line = 0; line < text_cell_height; ++line) {
            uint32_t bits = hidden ? 0 : v.vram[4 * (code * glyph_bytes + line) + 2];
            // Nine dots: the glyph's eight, then the ninth.
            bits = bits << 1 | (ninth_repeats ? bits & 1 : 0);
            if (has_cursor && line >= cursor_first && line <= cursor_last) {
                bits = 0x1ff;
            }
            uint8_t* row =
                out.pixels.data() + static_cast<std::size_t>(top + line) * text_width + left;
            for (int dot = 0; dot < text_cell_width; ++dot) {
                row[dot] = (bits >> (text_cell_width - 1 - dot)) & 1 ? fore : back;
            }
        }
    }
}

bool text_picture_moved(uint64_t now_ns) {
    const vga_state& v = vga();
    blink_phase phase = phase_at(now_ns);
    bool cursor_shown = (v.crtc[crtc_cursor_start] & cursor_off) == 0;
    bool blink = (v.ac[ac_mode_control] & 0x08) != 0;
    bool moved = v.crtc != counted.crtc || v.ac != counted.ac ||
                 (cursor_shown && phase.cursor_on != counted.phase.cursor_on) ||
                 (blink && phase.characters_on != counted.phase.characters_on);
    std::array<uint8_t, 2 * cells> memory;
    visible_memory(memory);
    moved = moved || memory != counted.memory;
    if (moved) {
        counted.memory = memory;
        counted.crtc = v.crtc;
        counted.ac = v.ac;
        counted.phase = phase;
    }
    return moved;
}

}  // namespace pc
