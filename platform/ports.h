#pragma once
// Port input and output on the emulated PC. Every access is a service point.

#include <cstdint>

// Reads the byte of the port.
uint8_t inp(uint16_t port);
// Writes the byte to the port.
void outp(uint16_t port, uint8_t value);
// A 16-bit access is the low byte at port and the high byte at port + 1.
uint16_t inpw(uint16_t port);
// The low byte to port, then the high byte to port + 1.
void outpw(uint16_t port, uint16_t value);
