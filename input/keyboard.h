#pragma once
// The keyboard as the demos read it: a replacement for the BIOS's keyboard
// interrupt routine that keeps a table of the keys held down, so that
// several keys can be held at once and read without waiting; and two small
// BIOS keyboard reads for programs that have not installed it. Both demos
// install the handler after their last console prompt and remove it after
// text mode is back.

#include <cstdint>

#include "platform/far_ptr.h"

// Scan codes (set 1) of the keys, the entries of key_table. The grey keys
// (the arrows, Insert, Delete, Home, End, Page Up and Down, the right Ctrl
// and Alt, keypad Enter and /) send the code of their keypad or main-block
// twin after an E0h prefix, which the handler passes over, so they share
// its entry.
constexpr uint8_t scan_esc = 1;               // Esc
constexpr uint8_t scan_1 = 0x02;              // 1 !
constexpr uint8_t scan_2 = 0x03;              // 2 @
constexpr uint8_t scan_3 = 0x04;              // 3 #
constexpr uint8_t scan_4 = 0x05;              // 4 $
constexpr uint8_t scan_5 = 0x06;              // 5 %
constexpr uint8_t scan_6 = 0x07;              // 6 ^
constexpr uint8_t scan_7 = 0x08;              // 7 &
constexpr uint8_t scan_8 = 0x09;              // 8 *
constexpr uint8_t scan_9 = 0x0a;              // 9 (
constexpr uint8_t scan_0 = 0x0b;              // 0 )
constexpr uint8_t scan_minus = 0x0c;          // - _
constexpr uint8_t scan_equals = 0x0d;         // = +
constexpr uint8_t scan_backspace = 0x0e;      // Backspace
constexpr uint8_t scan_tab = 0x0f;            // Tab
constexpr uint8_t scan_q = 0x10;              // Q
constexpr uint8_t scan_w = 0x11;              // W
constexpr uint8_t scan_e = 0x12;              // E
constexpr uint8_t scan_r = 0x13;              // R
constexpr uint8_t scan_t = 0x14;              // T
constexpr uint8_t scan_y = 0x15;              // Y
constexpr uint8_t scan_u = 0x16;              // U
constexpr uint8_t scan_i = 0x17;              // I
constexpr uint8_t scan_o = 0x18;              // O
constexpr uint8_t scan_p = 0x19;              // P
constexpr uint8_t scan_left_bracket = 0x1a;   // [ {
constexpr uint8_t scan_right_bracket = 0x1b;  // ] }
constexpr uint8_t scan_enter = 0x1c;          // Enter (and keypad Enter)
constexpr uint8_t scan_ctrl = 0x1d;           // left Ctrl (and right Ctrl)
constexpr uint8_t scan_a = 0x1e;              // A
constexpr uint8_t scan_s = 0x1f;              // S
constexpr uint8_t scan_d = 0x20;              // D
constexpr uint8_t scan_f = 0x21;              // F
constexpr uint8_t scan_g = 0x22;              // G
constexpr uint8_t scan_h = 0x23;              // H
constexpr uint8_t scan_j = 0x24;              // J
constexpr uint8_t scan_k = 0x25;              // K
constexpr uint8_t scan_l = 0x26;              // L
constexpr uint8_t scan_semicolon = 0x27;      // ; :
constexpr uint8_t scan_apostrophe = 0x28;     // ' "
constexpr uint8_t scan_grave = 0x29;          // ` ~
constexpr uint8_t scan_left_shift = 0x2a;     // left Shift
constexpr uint8_t scan_backslash = 0x2b;      // \ |
constexpr uint8_t scan_z = 0x2c;              // Z
constexpr uint8_t scan_x = 0x2d;              // X
constexpr uint8_t scan_c = 0x2e;              // C
constexpr uint8_t scan_v = 0x2f;              // V
constexpr uint8_t scan_b = 0x30;              // B
constexpr uint8_t scan_n = 0x31;              // N
constexpr uint8_t scan_m = 0x32;              // M
constexpr uint8_t scan_comma = 0x33;          // , <
constexpr uint8_t scan_period = 0x34;         // . >
constexpr uint8_t scan_slash = 0x35;          // / ? (and keypad /)
constexpr uint8_t scan_right_shift = 0x36;    // right Shift
constexpr uint8_t scan_keypad_star = 0x37;    // keypad * (and Print Screen)
constexpr uint8_t scan_alt = 0x38;            // left Alt (and right Alt)
constexpr uint8_t scan_space = 0x39;          // the space bar
constexpr uint8_t scan_caps_lock = 0x3a;      // Caps Lock
constexpr uint8_t scan_f1 = 0x3b;             // F1
constexpr uint8_t scan_f2 = 0x3c;             // F2
constexpr uint8_t scan_f3 = 0x3d;             // F3
constexpr uint8_t scan_f4 = 0x3e;             // F4
constexpr uint8_t scan_f5 = 0x3f;             // F5
constexpr uint8_t scan_f6 = 0x40;             // F6
constexpr uint8_t scan_f7 = 0x41;             // F7
constexpr uint8_t scan_f8 = 0x42;             // F8
constexpr uint8_t scan_f9 = 0x43;             // F9
constexpr uint8_t scan_f10 = 0x44;            // F10
constexpr uint8_t scan_num_lock = 0x45;       // Num Lock
constexpr uint8_t scan_scroll_lock = 0x46;    // Scroll Lock
constexpr uint8_t scan_home = 0x47;           // Home (and keypad 7)
constexpr uint8_t scan_up = 72;               // Up arrow (and keypad 8)
constexpr uint8_t scan_page_up = 0x49;        // Page Up (and keypad 9)
constexpr uint8_t scan_keypad_minus = 0x4a;   // keypad -
constexpr uint8_t scan_left = 75;             // Left arrow (and keypad 4)
constexpr uint8_t scan_keypad_5 = 0x4c;       // keypad 5
constexpr uint8_t scan_right = 77;            // Right arrow (and keypad 6)
constexpr uint8_t scan_keypad_plus = 0x4e;    // keypad +
constexpr uint8_t scan_end = 0x4f;            // End (and keypad 1)
constexpr uint8_t scan_down = 80;             // Down arrow (and keypad 2)
constexpr uint8_t scan_page_down = 0x51;      // Page Down (and keypad 3)
constexpr uint8_t scan_insert = 0x52;         // Insert (and keypad 0)
constexpr uint8_t scan_delete = 0x53;         // Delete (and keypad .)
constexpr uint8_t scan_sys_req = 0x54;        // SysRq (Alt with Print Screen)
constexpr uint8_t scan_backslash_102 = 0x56;  // the 102-key keyboard's extra key, \ | or < >
constexpr uint8_t scan_f11 = 0x57;            // F11
constexpr uint8_t scan_f12 = 0x58;            // F12
constexpr uint8_t scan_left_windows = 0x5b;   // left Windows key (E0h first)
constexpr uint8_t scan_right_windows = 0x5c;  // right Windows key (E0h first)
constexpr uint8_t scan_menu = 0x5d;           // Menu key (E0h first)

// One entry for every make code, 0 to 127.
constexpr int key_table_size = 128;

// Entry k is 1 while the key with scan code k is down, else 0. Written only
// by key_handler, one 16-bit store an entry; the frame loop reads entries.
extern int16_t key_table[key_table_size];
// How many entries of key_table are 1.
extern int16_t keys_active;
// The vector-9 routine in place before install_key_handler.
extern far_ptr old_key_vector;

// Clears key_table, saves vector 9 and points it at key_handler (DOS
// functions 35h and 25h). keys_active is left as it is. Install it after the
// program's last console read: while it is in place the BIOS sees no keys
// (get_bios_key, DOS console input), and key_table is the keyboard.
void install_key_handler();
// Points vector 9 back at old_key_vector, giving the keys back to the BIOS;
// call it before the program returns. key_table keeps its last entries.
void remove_key_handler();
// The interrupt routine for IRQ 1: one scan code per interrupt.
void key_handler();

// How many times the key with scan code `code` went down (its first make
// code, not the repeats of a held key) since the last key_pressed for that
// key or, for the first, since install_key_handler; the count goes back to
// 0. So a tap between two frames is still seen, once, where key_table
// shows only whether the key is down now. 0 for codes of 128 and more.
int16_t key_pressed(uint8_t code);

// The character code of a key waiting in the BIOS buffer, removing it; 0
// when none is waiting or the key has no character (cursor and function
// keys); FFh for Ctrl+Break. Sees keys only while key_handler is not
// installed.
uint8_t get_bios_key();
// The BIOS keyboard flags (bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt,
// 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 Insert) ANDed with mask.
uint16_t get_shift_state(uint16_t mask);
