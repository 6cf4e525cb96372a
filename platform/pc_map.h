#pragma once
// The PC's fixed numbers: its I/O ports, hardware interrupt lines and
// interrupt vectors, and the DOS functions. The devices in platform/ and the
// library's drivers both name them from here; platform/README.md maps each
// one to the device and file that answers it.

#include <cstdint>

// Interrupt controller (8259): commands at 20h, the line mask at 21h.
constexpr uint16_t pic_command_port = 0x20;  // commands, end of interrupt among them
constexpr uint16_t pic_mask_port = 0x21;     // one bit a line, set: masked
// The non-specific end-of-interrupt command, written to pic_command_port.
constexpr uint8_t pic_end_of_interrupt = 0x20;

// Interval timer (8253/8254): counter 0 to 2 data, then the control port.
constexpr uint16_t timer_counter_0_port = 0x40;  // the clock tick
constexpr uint16_t timer_counter_2_port = 0x42;  // the speaker
constexpr uint16_t timer_control_port = 0x43;    // the mode of a counter

// Keyboard controller: the scan-code byte, the system control port (bit 7
// acknowledges the byte) and the status.
constexpr uint16_t keyboard_data_port = 0x60;    // the latched scan-code byte
constexpr uint16_t system_control_port = 0x61;   // bit 7 acknowledges the byte
constexpr uint16_t keyboard_status_port = 0x64;  // the controller's status

constexpr uint16_t game_port = 0x201;  // the joysticks' axes and buttons

// VGA: the attribute controller, the sequencer, DAC, graphics controller and
// CRT controller pairs and the input status register with the vertical
// retrace bit.
constexpr uint16_t attribute_port = 0x3c0;       // index, then data, in turn
constexpr uint16_t attribute_read_port = 0x3c1;  // the addressed attribute register
constexpr uint16_t sequencer_index_port = 0x3c4;  // the sequencer register to address
constexpr uint16_t sequencer_data_port = 0x3c5;   // the addressed sequencer register
constexpr uint16_t dac_pixel_mask_port = 0x3c6;   // ANDed with every pixel before the DAC
constexpr uint16_t dac_read_index_port = 0x3c7;   // reading it gives the DAC state
constexpr uint16_t dac_write_index_port = 0x3c8;  // the colour register to write next
constexpr uint16_t dac_data_port = 0x3c9;         // red, green, blue of the indexed register
constexpr uint16_t graphics_index_port = 0x3ce;   // the graphics register to address
constexpr uint16_t graphics_data_port = 0x3cf;    // the addressed graphics register
constexpr uint16_t crtc_index_port = 0x3d4;       // the CRT controller register to address
constexpr uint16_t crtc_data_port = 0x3d5;        // the addressed CRT controller register
constexpr uint16_t input_status_port = 0x3da;     // bit 3: in vertical retrace

// Hardware interrupt line n arrives through vector 8 + n.
constexpr uint8_t irq_vector_base = 0x08;                            // IRQ 0's vector
constexpr int keyboard_irq = 1;                                      // the keyboard's line
constexpr uint8_t keyboard_vector = irq_vector_base + keyboard_irq;  // 09h

// Software interrupts: the video BIOS, system services (the joystick), the
// BIOS keyboard, DOS and the mouse driver.
constexpr uint8_t video_vector = 0x10;             // int 10h, the video BIOS
constexpr uint8_t system_vector = 0x15;            // int 15h, system services
constexpr uint8_t keyboard_service_vector = 0x16;  // int 16h, the BIOS keyboard
constexpr uint8_t dos_vector = 0x21;               // int 21h, DOS
constexpr uint8_t mouse_vector = 0x33;             // int 33h, the mouse driver

// DOS functions, in AH of an int 21h.
constexpr uint8_t dos_input_with_echo = 0x01;     // a character, echoed
constexpr uint8_t dos_output_character = 0x02;    // the character in DL
constexpr uint8_t dos_input_raw = 0x07;           // a character, no echo, no Ctrl+C test
constexpr uint8_t dos_input_without_echo = 0x08;  // a character, no echo
constexpr uint8_t dos_output_string = 0x09;       // the $-ended string at DS:DX
constexpr uint8_t dos_input_status = 0x0b;        // AL FFh when a character waits
constexpr uint8_t dos_set_vector = 0x25;          // vector AL to DS:DX
constexpr uint8_t dos_get_vector = 0x35;          // vector AL in ES:BX

// The BIOS joystick function, in AH of an int 15h.
constexpr uint8_t joystick_function = 0x84;
