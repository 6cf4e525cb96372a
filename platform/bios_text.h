#pragma once
// The video BIOS's text services (interrupt 10h: cursor, scrolling, writing
// characters, the teletype) and the BIOS data area fields they keep, shared
// by the mode set (bios_video.cpp) and the console (console.cpp).

#include <cstdint>

#include "platform/interrupts.h"
#include "platform/ram.h"

namespace pc {

constexpr uint32_t bda_video_mode = bios_data_area + 0x49;
constexpr uint32_t bda_columns = bios_data_area + 0x4a;
constexpr uint32_t bda_page_bytes = bios_data_area + 0x4c;
constexpr uint32_t bda_page_start = bios_data_area + 0x4e;
// Column, then row, for each of the 8 pages.
constexpr uint32_t bda_cursor_positions = bios_data_area + 0x50;
// The cursor's last line, then its first.
constexpr uint32_t bda_cursor_type = bios_data_area + 0x60;
constexpr uint32_t bda_active_page = bios_data_area + 0x62;
constexpr uint32_t bda_crtc_port = bios_data_area + 0x63;
constexpr uint32_t bda_rows_less_one = bios_data_area + 0x84;

constexpr int text_pages = 8;
constexpr uint32_t text_page_bytes = 0x1000;

// After a mode set: every page's cursor at the top left, page 0 shown, the
// cursor lines `first` to `last`.
void reset_text_state(uint8_t first, uint8_t last);

// Interrupt 10h functions other than the mode set and the mode query; other
// functions leave the registers as they are.
void text_service(cpu_regs& regs);

// A character through the teletype (int 10h function 0Eh) on the active
// page: CR, LF and backspace move the cursor, the bell is ignored, other
// codes are written and the cursor moves on, wrapping at column 80 and
// scrolling at the bottom line. In graphics modes the cursor moves alone.
void bios_teletype(uint8_t c);

// The active page's cursor column, 0 to 79.
int text_cursor_column();

}  // namespace pc
