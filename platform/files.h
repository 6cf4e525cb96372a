#pragma once
// The program's files as its DOS finds them. The library's loaders open
// their files here rather than with fopen, so that a file named without a
// folder is found in the current directory or, failing that, in the
// program's data folders that the host appended to the search (as DOS's
// APPEND did for a program's data files). Files written are written in the
// current directory alone.

#include <cstdio>
#include <string>
#include <vector>

// Opens the file as std::fopen does. A relative name opened for reading
// only ("r" or "rb") is looked for in the current directory, then in each
// appended folder in turn, and the first that opens is the one read; when
// none does, the name is noted as missing for the host and null is
// returned. Any other name or mode opens as fopen opens it. Called by
// load_plg_object, load_palette_file and load_pcx, and by programs for
// files of their own.
std::FILE* open_file(const char* name, const char* mode);

namespace pc {

// The folders looked in after the current directory, in order; none at
// power-on. The host sets them before the program starts.
void append_file_folders(std::vector<std::string> folders);

// The names that open_file found nowhere since the last call, in the order
// they were asked for; each name once after power-on, however often it is
// asked for. The host tells the user where it looked.
std::vector<std::string> take_missing_files();

// Back to no appended folders and no missing names; at power-on.
void reset_files();

}  // namespace pc
