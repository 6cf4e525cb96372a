#pragma once
// Time as the library reads it: the BIOS tick counter at 0040:006Ch, about
// 18.2 ticks a second since midnight, and busy waits counted in ticks. The
// demos read the counter before the first frame and after the last;
// flight's joystick calibration waits with wait_ticks.

#include <cstdint>

// The BIOS tick counter now: ticks since midnight, about 18.2 a second
// (1193182 / 65536) unless program_timer changed the rate. A service point:
// keys and the window are served while a program polls it.
uint32_t get_clock_ticks();
// Wait until at least n ticks have passed, the difference taken in 32 bits.
// The counter going back at midnight ends the wait at once.
void wait_ticks(int16_t n);
// The same with the low 16 bits of the counter.
void wait_ticks_short(int16_t n);
// Programs timer channel 0 with count through the data port (pass 40h):
// the control byte at 43h, then the count's low and high bytes.
void program_timer(uint16_t port, uint16_t count);
