/*
 * Locates the folder with the program's data files and joins names into readable lists.
 * data_folder first tries a folder relative to the executable, accepting it only when every
 * requested file is readable, and otherwise falls back to the compiled-in source folder without
 * checking it.
 */
#include "host/data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace host {
namespace {

// The directory of the running executable, or empty when the system does
// not say.
std::string executable_dir() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return "";
        }
        // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
        // may be truncated and is retried at double size.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            return path.substr(0, path.find_last_of('/'));
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string real_path(const std::string& path) {
    // Given a null buffer, realpath allocates the result, which must be freed after copying; on
    // failure the path is returned unchanged.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return path;
    }
    std::string text = real;
    std::free(real);
    return text;
}

bool holds_files(const std::string& dir, const std::vector<std::string>& files) {
    // An empty list accepts any folder, even one that does not exist.
    for (const std::string& file : files) {
        if (access((dir + "/" + file).c_str(), R_OK) != 0) {
            return false;
        }
    }
    return true;
}

std::string data_folder(const std::vector<std::string>& files) {
    if (std::string exe = executable_dir(); !exe.empty()) {
        std::string installed = exe + "/" + VGA3D_INSTALLED_DATA;
        if (holds_files(installed, files)) {
            return real_path(installed);
        }
    }
    return VGA3D_SOURCE_DATA;
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // Three names give "a, b and c", two give "a and b".
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

}  // namespace host
