#pragma once
// The keyboard as the demos read it: a replacement for the BIOS's keyboard
// interrupt routine that keeps a table of the keys held down, so that
// several keys can be held at once and read without waiting; and two small
// BIOS keyboard reads for programs that have not installed it. Both demos
// install the handler after their last console prompt and remove it after
// text mode is back.

#include <cstdint>

#include "platform/far_ptr.h"

// Scan codes (set 1) of the keys the demos read.
constexpr uint8_t scan_esc = 1;     // Esc
constexpr uint8_t scan_up = 72;     // Up arrow (and keypad 8)
constexpr uint8_t scan_left = 75;   // Left arrow (and keypad 4)
constexpr uint8_t scan_right = 77;  // Right arrow (and keypad 6)
constexpr uint8_t scan_down = 80;   // Down arrow (and keypad 2)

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

// The character code of a key waiting in the BIOS buffer, removing it; 0
// when none is waiting or the key has no character (cursor and function
// keys); FFh for Ctrl+Break. Sees keys only while key_handler is not
// installed.
uint8_t get_bios_key();
// The BIOS keyboard flags (bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt,
// 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 Insert) ANDed with mask.
uint16_t get_shift_state(uint16_t mask);
