#pragma once
// Logical lines of a PLG file, as the loader reads them.

#include <cstdint>
#include <cstdio>

// The buffer a logical line is read into, with its terminating zero.
constexpr int16_t plg_line_size = 80;

// Blank and comment lines skipped in one call at most: past them the file is
// taken to hold no more lines, so that a file that never ends (/dev/zero, a
// pipe that writes blank lines for ever) is read no further than the
// record's lines and this many between each two.
constexpr int plg_max_skipped_lines = 1000;

// Reads the next non-empty logical line of the file into string (at most
// max_length - 1 characters and a terminating zero; the loader passes 80):
// physical lines of up to 79 characters, the line ending (LF or CR LF)
// removed; leading spaces skipped (a tab ends the skipping); the line cut at
// the first "#", ";" or null byte. Returns string, or null at end of file,
// on a read error, at a physical line too long for the 80-byte buffer (a bad
// line of the file, as the loader then reports), or after
// plg_max_skipped_lines empty ones. Called by load_plg_object only.
char* read_plg_line(char* string, int16_t max_length, std::FILE* fp);
