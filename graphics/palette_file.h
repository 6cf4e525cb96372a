#pragma once
// Palettes as text files: 256 entries of "red green blue", decimal, for
// registers 0 to 255 in order. The demos load "standard.pal" at start-up.

#include <cstdint>

#include "graphics/palette_registers.h"

// The most characters of one number with the white space before it.
constexpr int palette_field_limit = 80;

// Reads 256 entries separated by any white space and stores the low 8 bits
// of each number. Once the numbers run out (end of file, something that is
// not a number, or a field longer than palette_field_limit) the remaining
// entries repeat the last values read; where no number was read at all they
// are 0. Sets first 0 and last 255. 1 when the
// file was read, 0 when it cannot be opened (the record is then untouched).
int16_t load_palette_file(const char* file_name, palette* pal);

// Writes all 256 entries, each as "\n%d %d %d": the file starts with an
// empty line and has no line end after the last entry. 1 when written, 0
// when the file cannot be created or the write fails.
int16_t save_palette_file(const char* file_name, const palette* pal);
