#pragma once
// The devices and services of the machine, each installed at power-on: it
// resets its state and registers its ports, vectors and services. The
// order is that of machine.cpp's power_on.

namespace pc {

void reset_ports();
void reset_interrupts();
void reset_far_heap();
bool deliver_interrupt();
bool interrupt_waiting();
bool irq_pending(int line);

void install_bios_clock();
void install_keyboard_controller();
void install_vga();
void install_vga_ports();
void install_bios_video();
void install_game_port();
void install_bios_joystick();
void install_bios_font();
void install_timer();
void install_bios_keyboard();
void install_dos();
void install_console();
void install_mouse_driver();

}  // namespace pc
