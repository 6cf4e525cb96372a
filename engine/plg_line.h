#pragma once
// Logical lines of a PLG file, as the loader reads them.

#include <cstdint>
#include <cstdio>

// The buffer a logical line is read into, with its terminating zero.
constexpr int16_t plg_line_size = 80;

// Reads the next non-empty logical line of the file into string (at most
// max_length - 1 characters and a terminating zero; the loader passes 80):
// physical lines of up to 79 characters, a longer one read as several; the
// newline removed; leading spaces skipped (a tab ends the skipping); the line
// cut at the first "#" or ";". Returns string, or null at end of file or on
// a read error. Called by load_plg_object only.
char* read_plg_line(char* string, int16_t max_length, std::FILE* fp);
