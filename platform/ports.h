#pragma once
// Port input and output on the emulated PC. Every access is a service point.

#include <cstdint>

uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);
// A 16-bit access is the low byte at port and the high byte at port + 1.
uint16_t inpw(uint16_t port);
void outpw(uint16_t port, uint16_t value);
