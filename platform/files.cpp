#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace pc {
namespace {

struct files_state {
    std::vector<std::string> folders;
    std::vector<std::string> missing;  // not yet taken by the host
    std::vector<std::string> noted;    // every name found nowhere, so each is told once
};

files_state state;

bool read_only(const char* mode) {
    return std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0;
}

void note_missing(const char* name) {
    if (std::find(state.noted.begin(), state.noted.end(), name) == state.noted.end()) {
        state.noted.emplace_back(name);
        state.missing.emplace_back(name);
    }
}

}  // namespace

void append_file_folders(std::vector<std::string> folders) {
    state.folders = std::move(folders);
}

std::vector<std::string> take_missing_files() {
    std::vector<std::string> missing;
    missing.swap(state.missing);
    return missing;
}

void reset_files() {
    state = files_state{};
}

// The first of the current directory and the appended folders where the
// file opens.
std::FILE* open_in_folders(const char* name, const char* mode) {
    std::FILE* file = std::fopen(name, mode);
    if (file != nullptr || name[0] == '/' || name[0] == '\0' || !read_only(mode)) {
        return file;
    }
    for (const std::string& folder : state.folders) {
        std::string path = folder + "/" + name;
        if ((file = std::fopen(path.c_str(), mode)) != nullptr) {
            return file;
        }
    }
    note_missing(name);
    return nullptr;
}

}  // namespace pc

std::FILE* open_file(const char* name, const char* mode) {
    return pc::open_in_folders(name, mode);
}
