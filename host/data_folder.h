#pragma once
// Where a program's data files are looked for, one by one: in --dir alone
// when it is given; otherwise in the current directory, then in
// share/<its data folder name> beside the executable's bin/ (installed),
// then in the folder its own build names.

#include <string>
#include <vector>

#include "host/program.h"

namespace host {

// The folders after the current directory, in the order they are looked
// in, as real paths: those of the program's installation and build that
// exist, without `current` (the current directory's real path) and
// without repeats.
std::vector<std::string> data_folders(const program_info& program, const std::string& current);

// The one line that says where files were looked for in vain: "looked for
// raven.plg in /a, /b and /c; name the folder that holds it with --dir".
// Empty when no file is missing.
std::string missing_files_note(const std::vector<std::string>& missing,
                               const std::vector<std::string>& looked_in);

// The path without "." and ".." or links; as it is when it cannot be found.
std::string real_path(const std::string& path);

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names);

}  // namespace host
