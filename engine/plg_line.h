#pragma once
// Logical lines of a PLG file, as the loader reads them.

#include <cstdint>
#include <cstdio>

// The buffer a logical line is read into, with its terminating zero.
constexpr int16_t plg_line_size = 80;

// Reads that leave nothing (blank and comment lines, null bytes) skipped in
// one call at most: past them the file is taken to hold no more lines, so that a file that never
// ends (/dev/zero, a pipe that writes blank lines for ever) is read no further than the record's
// lines and this many between each two.
constexpr int plg_max_skipped_lines = 1000;

// Reads the next non-empty logical line of the file into string (at most
// max_length - 1 characters and a terminating zero; the loader passes 80).
// The file is read 79 characters at a time, as into an 80-byte buffer: a
// physical line up to its line ending (LF or CR LF, removed), and a longer
// one in several successive reads, each a line of its own. From each read,
// leading spaces are skipped (a tab ends the skipping) and the line is cut at
// the first "#", ";" or null byte. Returns string, or null at end of file, on
// a read error, or after plg_max_skipped_lines empty ones. Called by
// load_plg_object only.
char* read_plg_line(char* string, int16_t max_length, std::FILE* fp);
