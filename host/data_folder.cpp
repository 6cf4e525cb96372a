/*
 * Works out where a program's data files may lie and words the message for when they are not
 * found. data_folders() builds candidates from the executable's folder and the build folder,
 * resolves them with real_path() and keeps the ones that exist, in that order. Names come from
 * program_info first and then from named_build, so name_program_build() must run before
 * data_folders() to have an effect. missing_files_note() is separate: it joins names with listed()
 * after shown_path() has prepared them for display.
 */
#include "host/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/program_build.h"
#include "host/terminal/outside_text.h"

namespace host {
namespace {

// Set before main by the program's own build, if it says anything.
program_build named_build;

// The directory of the running executable, or empty when the system does
// not say.
std::string executable_dir() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink neither adds a terminating zero nor reports truncation, so the path is built
        // from the count n.
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return "";
        }
        // A completely filled buffer may hold a cut-off path; it is doubled and read again until
        // there is room to spare.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            return path.substr(0, path.find_last_of('/'));
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool is_folder(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool named(const char* text) {
    return text != nullptr && *text != '\0';
}

// share/<name> as seen from the executable's folder.
std::string installed_data(const program_info& program) {
    // The program's own setting wins, then the build's complete relative path, then the build's
    // folder name, and last the program's name.
    if (!program.data_folder_name.empty()) {
        return "../share/" + program.data_folder_name;
    }
    if (named(named_build.installed_data)) {
        return named_build.installed_data;
    }
    if (named(named_build.data_folder_name)) {
        return std::string("../share/") + named_build.data_folder_name;
    }
    return std::string("../share/") + program.name;
}

std::string build_data_folder(const program_info& program) {
    if (!program.build_data_folder.empty()) {
        return program.build_data_folder;
    }
    return named(named_build.build_data_folder) ? named_build.build_data_folder : "";
}

}  // namespace

// The constant result lets a namespace-scope initialiser make this call before main.
bool name_program_build(const program_build& build) {
    named_build = build;
    return true;
}

program_build named_program_build() {
    return named_build;
}

std::vector<std::string> data_folders(const program_info& program, const std::string& current) {
    std::vector<std::string> candidates;
    if (std::string exe = executable_dir(); !exe.empty()) {
        candidates.push_back(exe + "/" + installed_data(program));
    }
    if (std::string built = build_data_folder(program); !built.empty()) {
        candidates.push_back(built);
    }
    std::vector<std::string> folders;
    for (const std::string& candidate : candidates) {
        // Resolved before comparing, so that two spellings of one folder count as one:
        // /opt/bin/../share/raven becomes /opt/share/raven.
        std::string folder = real_path(candidate);
        if (is_folder(folder) && folder != current &&
            std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

std::string missing_files_note(const std::vector<std::string>& missing,
                               const std::vector<std::string>& looked_in) {
    if (missing.empty()) {
        return "";
    }
    std::vector<std::string> files;
    for (const std::string& name : missing) {
        files.push_back(shown_path(name));
    }
    std::vector<std::string> folders;
    for (const std::string& folder : looked_in) {
        folders.push_back(shown_path(folder));
    }
    return "looked for " + listed(files) + " in " + listed(folders) +
           "; name the folder that holds " + (files.size() == 1 ? "it" : "them") + " with --dir";
}

std::string real_path(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        // An unresolvable path comes back unchanged; in data_folders() the is_folder() test then
        // decides on it.
        return path;
    }
    // realpath allocated this text because its second argument was null, so it is copied and then
    // freed here.
    std::string text = real;
    std::free(real);
    return text;
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // With three names, i = 1 adds a comma and i = 2, the last, adds "and".
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

}  // namespace host
