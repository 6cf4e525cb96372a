#pragma once
// Running a program of ours as a user would, for the whole-program tests:
// its exit status and what it printed.

#include <functional>
#include <string>
#include <vector>

namespace test {

struct run_result {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs `argv` in `dir` with `input` on standard input (empty: /dev/null)
// and `environment` changed ("NAME=value" sets, "NAME" alone removes);
// waits for it to end.
run_result run(const std::vector<std::string>& argv, const std::string& dir = ".",
               const std::string& input = "", const std::vector<std::string>& environment = {});

// A program running on its own, for tests that act on it meanwhile.
struct process {
    int pid = -1;
    std::string scratch;  // where its output goes
};
process start(const std::vector<std::string>& argv, const std::string& dir = ".",
              const std::string& input = "", const std::vector<std::string>& environment = {});
// The same, with `in_child` run in the new process once its standard
// streams are set, for a test that gives it others of its own.
process start_with(const std::vector<std::string>& argv, const std::string& dir,
                   const std::function<void()>& in_child, const std::string& input = "",
                   const std::vector<std::string>& environment = {});
// Waits for it to end; after `limit_seconds` it is killed, so that a test
// whose program missed a key fails instead of hanging.
run_result finish(process& p, int limit_seconds = 30);

// Whether the process has a handler of its own for `signal_number` yet (the
// host installs its own before the program starts); waits a while for it.
bool catches_signal(int pid, int signal_number);

// A fresh empty directory under the system's temporary directory.
std::string make_temp_dir();

std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> names_in(const std::string& dir);

}  // namespace test
