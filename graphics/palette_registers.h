#pragma once
// The VGA DAC's 256 colour registers, one at a time and in ranges, and the
// palette record that holds a copy of them in memory.

#include <cstdint>

// One colour register: 6-bit intensities, 0 to 63.
struct rgb_color {
    uint8_t red;    // 0 to 63
    uint8_t green;  // 0 to 63
    uint8_t blue;   // 0 to 63
};

// Entry i always describes register i; first and last say which range the
// record was last read from or loaded for.
struct palette {
    int16_t first;          // the first register of the range
    int16_t last;           // the last register of the range, inclusive
    rgb_color colors[256];  // entry i for register i
};

// The masked pair first sets the pixel mask to FFh, so that all eight bits of
// a pixel select the register: used where the mask may have been changed by
// someone else (the PCX loader, palette fades).
void set_color_masked(int16_t index, const rgb_color* color);
// Reads register index into color, after setting the pixel mask to FFh.
void get_color_masked(int16_t index, rgb_color* color);
// The plain pair touches only the index and data ports: used by the range
// operations and the screen transitions.
void set_color(int16_t index, const rgb_color* color);
// Reads register index into color through the read index and data ports.
void get_color(int16_t index, rgb_color* color);

// Registers first to last inclusive into colors[first..last]; first and last
// are recorded even when the range is empty (first > last).
void read_palette(int16_t first, int16_t last, palette* pal);
// colors[first..last] into registers first to last; the record's own first
// and last are not consulted. The demos program all 256 at start-up.
void write_palette(int16_t first, int16_t last, const palette* pal);
