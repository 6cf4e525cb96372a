/*
 * Resolves each output path to the file it leads to, then compares those files, not the paths as
 * given. check_outputs tests the outputs in order, stopping at the first that fails, and only then
 * looks for clashes. Nothing is created here, so the answer describes the moment of the check.
 */
#include "host/record/output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "host/record/replaced_file.h"
#include "host/terminal/outside_text.h"

namespace host {
namespace {

bool is_directory(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The file can be written: it is a regular file or none yet, and the
// directory it goes in exists and takes files.
bool can_write_into(const std::string& file, std::string& why) {
    if (!regular_target(file, why)) {
        return false;
    }
    // For "/a.gif" the last slash is at 0 and the cut leaves nothing, which stands for the root.
    std::string dir = file.substr(0, file.find_last_of('/'));
    if (dir.empty()) {
        dir = "/";
    }
    if (!is_directory(dir)) {
        why = "there is no directory " + shown_path(dir);
        return false;
    }
    // A GIF recording is built beside its target and renamed over it, so the folder must take new
    // files even when the target already exists.
    if (access(dir.c_str(), W_OK) != 0) {
        why = "the directory " + shown_path(dir) + " cannot be written";
        return false;
    }
    return true;
}

}  // namespace

std::string check_outputs(const std::vector<output_file>& outputs, const std::string& script) {
    std::vector<std::string> targets;
    for (const output_file& out : outputs) {
        std::string target;
        std::string why;
        if (!target_of(out.path, target, why) || !can_write_into(target, why)) {
            return out.refused + " " + shown_path(out.path) + ": " + why;
        }
        // Keeps targets[i] in step with outputs[i], which the comparisons below rely on.
        targets.push_back(target);
    }
    std::string script_target;
    if (std::string why; !script.empty() && !target_of(script, script_target, why)) {
        script_target.clear();  // it is read before, and refused there
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (!script_target.empty() && same_target(targets[i], script_target)) {
            return outputs[i].named_by + " names the script read, " + shown_path(targets[i]) +
                   "; each output needs a file of its own";
        }
        // Looking only at earlier outputs takes each pair once.
        for (std::size_t j = 0; j < i; ++j) {
            if (same_target(targets[i], targets[j])) {
                return outputs[j].named_by + " and " + outputs[i].named_by +
                       " name the same file, " + shown_path(targets[i]) +
                       "; each needs a file of its own";
            }
        }
    }
    return {};
}

}  // namespace host
