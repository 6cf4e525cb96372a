#pragma once
// The machine's memory as bytes: the first megabyte plus the 64 KiB above it,
// so that any segment:offset lands inside. The VGA window at A000h is not
// here but in the adapter's own memory.

#include <array>
#include <cstdint>

namespace pc {

constexpr uint32_t ram_size = 0x110000;
std::array<uint8_t, ram_size>& ram();

// Places in low memory.
constexpr uint32_t bios_data_area = 0x400;
constexpr uint32_t bios_rom = 0xf0000;

}  // namespace pc
