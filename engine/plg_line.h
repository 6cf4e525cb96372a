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
// a read error, or after plg_max_skipped_lines empty ones.
char* read_plg_line(char* string, int16_t max_length, std::FILE* fp);

// Why a numbered read gave no line.
enum class plg_line_stop : int16_t {
    none,            // it gave one
    end_of_file,     // the file ended
    read_error,      // the file could not be read further
    too_many_empty,  // plg_max_skipped_lines empty reads in a row
};

// A PLG file read line by line with the numbers of its physical lines, for
// load_plg_object and the file checker (vga3d-plg), which read alike.
struct plg_line_reader {
    std::FILE* file;                           // open for reading, as text
    int32_t line = 0;                          // the physical line the last line read began on
    int32_t next_line = 1;                     // the physical line the next read begins on
    int32_t last_line = 0;                     // the line of the last character read
    plg_line_stop stop = plg_line_stop::none;  // why the last read gave no line
};

// Reads the next non-empty logical line into string (plg_line_size bytes)
// exactly as read_plg_line does, and notes where it began, or why there was
// none.
char* read_numbered_plg_line(plg_line_reader* reader, char* string);
