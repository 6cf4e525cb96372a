#pragma once
// Where a program's data files are when it is not started beside them: the
// installation's share/vga3d, found from where the executable is, or else
// the source tree's data/ that the build tree was made from.

#include <string>
#include <vector>

namespace host {

// Every file of `files` can be read in `dir`.
bool holds_files(const std::string& dir, const std::vector<std::string>& files);

// The folder that holds `files`: share/vga3d beside the executable's bin/
// when it does, otherwise the source tree's data/ (whether or not that
// holds them, so that messages can name it).
std::string data_folder(const std::vector<std::string>& files);

// The path without "." and ".." or links; as it is when it cannot be found.
std::string real_path(const std::string& path);

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names);

}  // namespace host
