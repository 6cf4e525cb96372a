/*
 * Runs programs in child processes and gives tests the small file helpers they need around them.
 * start_with forks a child whose standard streams are files in a scratch directory, and finish
 * waits for it, reads those files back and deletes them. The process struct carries the pid and
 * scratch path between the two, so each started process needs one finish to be reaped and cleaned
 * up.
 */
#include "tests/host/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

std::string make_temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/vga3d-test-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable buffer with its own terminating
    // zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        return {};
    }
    return name.data();
}

// Polls up to 1000 times, 10 ms apart, so it gives up after about 10 seconds.
bool catches_signal(int pid, int signal_number) {
    for (int tries = 0; tries < 1000; ++tries) {
        std::string status = read_text("/proc/" + std::to_string(pid) + "/status");
        auto at = status.find("SigCgt:");
        if (at != std::string::npos) {
            // The mask is hexadecimal with signal n at bit n - 1: SIGINT, number 2, is tested with
            // 1 << 1 = 0x2.
            unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
            if (mask & (1ull << (signal_number - 1))) {
                return true;
            }
        }
        usleep(10'000);
    }
    return false;
}

// A file that cannot be opened reads as an empty string.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        all.push_back(entry.path().filename().string());
    }
    std::sort(all.begin(), all.end());
    return all;
}

bool file_exists(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0;
}

process start(const std::vector<std::string>& argv, const std::string& dir,
              const std::string& input, const std::vector<std::string>& environment) {
    return start_with(
        argv, dir, [] {}, input, environment);
}

process start_with(const std::vector<std::string>& argv, const std::string& dir,
                   const std::function<void()>& in_child, const std::string& input,
                   const std::vector<std::string>& environment) {
    process p;
    p.scratch = make_temp_dir();
    std::string in_path = p.scratch + "/in";
    // Written before the fork, so the child finds the input complete when it opens it.
    write_text(in_path, input);
    pid_t child = fork();
    if (child == 0) {
        int in = open(input.empty() ? "/dev/null" : in_path.c_str(), O_RDONLY);
        int out = open((p.scratch + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open((p.scratch + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The streams are set before in_child, which may replace them, and before chdir, after
        // which a relative scratch path would no longer resolve.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        in_child();
        if (chdir(dir.c_str()) != 0) {
            // _exit skips the exit handlers and unflushed buffers copied from the test process;
            // 127 is the shell's status for a command that could not be run.
            _exit(127);
        }
        for (const std::string& e : environment) {
            // putenv keeps the pointer instead of copying, which is fine here as the strings
            // outlive the execv.
            putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    p.pid = child;
    return p;
}

run_result finish(process& p, int limit_seconds) {
    run_result result;
    int status = 0;
    for (int waited_ms = 0;; waited_ms += 10) {
        pid_t done = waitpid(p.pid, &status, WNOHANG);
        if (done == p.pid) {
            break;
        }
        if (waited_ms >= limit_seconds * 1000) {
            // SIGKILL cannot be caught, so the blocking wait that follows reaps the child, and the
            // status becomes 128 + 9 = 137.
            kill(p.pid, SIGKILL);
            waitpid(p.pid, &status, 0);
            break;
        }
        usleep(10'000);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_text(p.scratch + "/out");
    result.err = read_text(p.scratch + "/err");
    // rmdir removes only an empty directory, so the files go first, after their text has been
    // read.
    for (const char* name : {"/in", "/out", "/err"}) {
        unlink((p.scratch + name).c_str());
    }
    rmdir(p.scratch.c_str());
    p.pid = -1;
    return result;
}

run_result run(const std::vector<std::string>& argv, const std::string& dir,
               const std::string& input, const std::vector<std::string>& environment) {
    process p = start(argv, dir, input, environment);
    return finish(p, 120);
}

}  // namespace test
