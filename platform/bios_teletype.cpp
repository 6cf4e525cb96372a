// The video BIOS's text services: cursor type and position, the active
// page, scrolling a window up or down, reading and writing characters at
// the cursor, and the teletype that DOS's console output goes through. The
// cursor of each page lives in the BIOS data area; the active page's is
// also in the CRT controller's cursor location, where the adapter shows it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/bios_text.h"
#include "platform/vga.h"

namespace pc {
namespace {

constexpr uint8_t function_cursor_type = 0x01;
constexpr uint8_t function_set_cursor = 0x02;
constexpr uint8_t function_get_cursor = 0x03;
constexpr uint8_t function_select_page = 0x05;
constexpr uint8_t function_scroll_up = 0x06;
constexpr uint8_t function_scroll_down = 0x07;
constexpr uint8_t function_read_cell = 0x08;
constexpr uint8_t function_write_cells = 0x09;
constexpr uint8_t function_write_characters = 0x0a;
constexpr uint8_t function_teletype = 0x0e;

constexpr uint8_t mode_text_80x25 = 0x03;
constexpr uint8_t blank = 0x20;
constexpr uint16_t crtc_port = 0x3d4;
constexpr int page_cells = text_columns * text_rows;

bool in_text_mode() {
    return ram()[bda_video_mode] == mode_text_80x25;
}

uint8_t active_page() {
    return ram()[bda_active_page] % text_pages;
}

struct position {
    int column, row;
};

position cursor_of(uint8_t page) {
    uint32_t at = bda_cursor_positions + 2u * (page % text_pages);
    return {ram()[at], ram()[at + 1]};
}

// The cell's character byte; its attribute is the byte after it. Positions
// are kept on the page, so the cell is always inside text memory.
uint32_t cell_address(uint8_t page, int column, int row) {
    int cell =
        std::clamp(row, 0, text_rows - 1) * text_columns + std::clamp(column, 0, text_columns - 1);
    return text_memory + (page % text_pages) * text_page_bytes + 2u * static_cast<uint32_t>(cell);
}

void show_cursor_location() {
    uint8_t page = active_page();
    position p = cursor_of(page);
    uint32_t location = page * (text_page_bytes / 2) + static_cast<uint32_t>(p.row) * text_columns +
                        static_cast<uint32_t>(p.column);
    vga_state& v = vga();
    v.crtc[crtc_cursor_high] = static_cast<uint8_t>(location >> 8);
    v.crtc[crtc_cursor_low] = static_cast<uint8_t>(location);
    picture_moved();
}

void set_cursor(uint8_t page, uint8_t column, uint8_t row) {
    page %= text_pages;
    uint32_t at = bda_cursor_positions + 2u * page;
    // Kept as given: a cursor off the screen (row 25, say) is how programs
    // hide it.
    ram()[at] = column;
    ram()[at + 1] = row;
    if (page == active_page()) {
        show_cursor_location();
    }
}

void set_cursor_type(uint8_t first, uint8_t last) {
    ram()[bda_cursor_type] = last;
    ram()[bda_cursor_type + 1] = first;
    vga_state& v = vga();
    v.crtc[crtc_cursor_start] = first;
    v.crtc[crtc_cursor_end] = last;
    picture_moved();
}

void select_page(uint8_t page) {
    page %= text_pages;
    ram()[bda_active_page] = page;
    uint32_t start = page * text_page_bytes;
    ram()[bda_page_start] = static_cast<uint8_t>(start);
    ram()[bda_page_start + 1] = static_cast<uint8_t>(start >> 8);
    vga_state& v = vga();
    v.crtc[crtc_start_high] = static_cast<uint8_t>((start / 2) >> 8);
    v.crtc[crtc_start_low] = static_cast<uint8_t>(start / 2);
    show_cursor_location();
}

// Moves the rows of the window (left, top)-(right, bottom) of the active
// page by `lines` (up when positive), filling the rows left behind with
// blanks in `attribute`; 0 lines, or as many as the window has, blanks it.
void scroll(int lines, uint8_t attribute, int left, int top, int right, int bottom) {
    right = std::min(right, text_columns - 1);
    bottom = std::min(bottom, text_rows - 1);
    if (left > right || top > bottom) {
        return;
    }
    int height = bottom - top + 1;
    if (lines == 0 || std::abs(lines) >= height) {
        lines = height;
    }
    uint8_t page = active_page();
    auto& memory = ram();
    auto copy_row = [&](int to, int from) {
        for (int column = left; column <= right; ++column) {
            uint32_t target = cell_address(page, column, to);
            uint32_t source = cell_address(page, column, from);
            memory[target] = memory[source];
            memory[target + 1] = memory[source + 1];
        }
    };
    auto blank_row = [&](int row) {
        for (int column = left; column <= right; ++column) {
            uint32_t target = cell_address(page, column, row);
            memory[target] = blank;
            memory[target + 1] = attribute;
        }
    };
    if (lines > 0) {
        for (int row = top; row <= bottom; ++row) {
            row + lines <= bottom ? copy_row(row, row + lines) : blank_row(row);
        }
    } else {
        for (int row = bottom; row >= top; --row) {
            row + lines >= top ? copy_row(row, row + lines) : blank_row(row);
        }
    }
    picture_moved();
}

// `count` cells from the cursor on, never past the page's end.
void write_cells(uint8_t page, uint8_t character, const uint8_t* attribute, uint16_t count) {
    if (!in_text_mode()) {
        return;
    }
    position p = cursor_of(page);
    int first = p.row * text_columns + p.column;
    int cells = std::min<int>(count, page_cells - first);
    auto& memory = ram();
    for (int i = 0; i < cells; ++i) {
        uint32_t at = cell_address(page, (first + i) % text_columns, (first + i) / text_columns);
        memory[at] = character;
        if (attribute != nullptr) {
            memory[at + 1] = *attribute;
        }
    }
    picture_moved();
}

}  // namespace

void reset_text_state(uint8_t first, uint8_t last) {
    for (uint32_t i = 0; i < 2 * text_pages; ++i) {
        ram()[bda_cursor_positions + i] = 0;
    }
    ram()[bda_page_bytes] = static_cast<uint8_t>(text_page_bytes);
    ram()[bda_page_bytes + 1] = static_cast<uint8_t>(text_page_bytes >> 8);
    ram()[bda_crtc_port] = static_cast<uint8_t>(crtc_port);
    ram()[bda_crtc_port + 1] = static_cast<uint8_t>(crtc_port >> 8);
    set_cursor_type(first, last);
    select_page(0);
}

int text_cursor_column() {
    return cursor_of(active_page()).column;
}

void bios_teletype(uint8_t c) {
    uint8_t page = active_page();
    position p = cursor_of(page);
    // The line below, or the screen one line up at the bottom; the new
    // line takes the attribute under the cursor.
    auto next_line = [&] {
        if (++p.row < text_rows) {
            return;
        }
        p.row = text_rows - 1;
        if (in_text_mode()) {
            uint8_t attribute = ram()[cell_address(page, p.column, p.row) + 1];
            scroll(1, attribute, 0, 0, text_columns - 1, text_rows - 1);
        }
    };
    switch (c) {
        case '\a':
            return;
        case '\b':
            p.column = std::max(p.column - 1, 0);
            break;
        case '\r':
            p.column = 0;
            break;
        case '\n':
            next_line();
            break;
        default:
            // A cursor put off the screen writes nothing there.
            if (in_text_mode() && p.column < text_columns && p.row < text_rows) {
                ram()[cell_address(page, p.column, p.row)] = c;
                picture_moved();
            }
            if (++p.column >= text_columns) {
                p.column = 0;
                next_line();
            }
            break;
    }
    set_cursor(page, static_cast<uint8_t>(p.column), static_cast<uint8_t>(p.row));
}

void text_service(cpu_regs& regs) {
    uint8_t al = low_byte(regs.ax);
    uint8_t bh = high_byte(regs.bx);
    switch (high_byte(regs.ax)) {
        case function_cursor_type:
            set_cursor_type(high_byte(regs.cx), low_byte(regs.cx));
            break;
        case function_set_cursor:
            set_cursor(bh, low_byte(regs.dx), high_byte(regs.dx));
            break;
        case function_get_cursor: {
            position p = cursor_of(bh);
            regs.dx = make_word(static_cast<uint8_t>(p.row), static_cast<uint8_t>(p.column));
            regs.cx = make_word(ram()[bda_cursor_type + 1], ram()[bda_cursor_type]);
            break;
        }
        case function_select_page:
            if (al < text_pages) {
                select_page(al);
            }
            break;
        case function_scroll_up:
        case function_scroll_down:
            if (in_text_mode()) {
                int lines = high_byte(regs.ax) == function_scroll_up ? al : -al;
                scroll(lines, bh, low_byte(regs.cx), high_byte(regs.cx), low_byte(regs.dx),
                       high_byte(regs.dx));
            }
            break;
        case function_read_cell: {
            position p = cursor_of(bh);
            uint32_t at = cell_address(bh, p.column, p.row);
            regs.ax = make_word(ram()[at + 1], ram()[at]);
            break;
        }
        case function_write_cells: {
            uint8_t attribute = low_byte(regs.bx);
            write_cells(bh, al, &attribute, regs.cx);
            break;
        }
        case function_write_characters:
            write_cells(bh, al, nullptr, regs.cx);
            break;
        case function_teletype:
            bios_teletype(al);
            break;
        default:
            break;
    }
}

}  // namespace pc
