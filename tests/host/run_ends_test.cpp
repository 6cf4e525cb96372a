// Every way a run ends keeps the user's files whole: a signal of any kind,
// a second one, a program that exits on an error, a write into a pipe
// nobody reads, a run killed outright (whose leftovers the next run of the
// same outputs clears). Each leaves no temporary file, no change to a file
// it would have replaced, the terminal as it was, and says how it ended.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/script/script.h"
#include "tests/host/run.h"

namespace {

const std::string data_dir = std::string(SOURCE_DIR) + "/data";
const std::string users_file = "the user's own file\n";

class run_ends : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

// How a run in a terminal of its own ended, and whether the terminal was
// put back (line by line, with echo) afterwards.
struct ended {
    int status = -1;  // exit status, or 128 + signal
    bool terminal_back = false;
};

// Runs `argv` in `dir` on a terminal of its own; once the program has the
// terminal in raw mode (its host is up, its handlers in place), `act` acts
// on its process; then waits for it to end.
ended run_in_terminal(const std::vector<std::string>& argv, const std::string& dir,
                      const std::function<void(pid_t)>& act) {
    int terminal = -1;
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        return {};
    }
    if (child == 0) {
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT leaves no core file behind
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        if (chdir(dir.c_str()) == 0) {
            execv(args[0], args.data());
        }
        _exit(127);
    }
    auto lines = [&] {
        termios t{};
        tcgetattr(terminal, &t);
        return t.c_lflag & (ICANON | ECHO);
    };
    for (int tries = 0; tries < 1000 && lines() != 0; ++tries) {
        usleep(10'000);
    }
    if (lines() == 0) {
        act(child);
    }
    int status = 0;
    char drain[4096];
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
        if (waited == 3000) {
            kill(child, SIGKILL);  // a run that missed its end fails, never hangs
        }
        pollfd p{terminal, POLLIN, 0};
        if (poll(&p, 1, 10) > 0 && read(terminal, drain, sizeof drain) <= 0) {
            usleep(10'000);
        }
    }
    ended e;
    e.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    e.terminal_back = lines() == static_cast<tcflag_t>(ICANON | ECHO);
    close(terminal);
    return e;
}

// Every signal that ends a run (once, twice, from outside), against the
// outputs it was writing: a GIF over the user's file with the input
// recorded, and a GIF at a link to a file not there yet. The probe is deaf
// to Esc, so only the signal ends it.
TEST_F(run_ends, every_signal_leaves_the_outputs_whole_and_the_terminal_back) {
    struct signal_case {
        const char* what;
        std::vector<int> sent;  // one after another
        int status;
    } signals[] = {
        {"one SIGTERM, its grace run out", {SIGTERM}, 128 + SIGTERM},
        {"a second SIGTERM", {SIGTERM, SIGTERM}, 128 + SIGTERM},
        {"a second Ctrl+C", {SIGINT, SIGINT}, 128 + SIGINT},
        {"SIGHUP", {SIGHUP}, 128 + SIGHUP},
        {"SIGQUIT", {SIGQUIT}, 128 + SIGQUIT},
        {"SIGPIPE sent from outside", {SIGPIPE}, 128 + SIGPIPE},
        {"SIGALRM sent from outside", {SIGALRM}, 128 + SIGALRM},
        {"SIGUSR1", {SIGUSR1}, 128 + SIGUSR1},
        {"SIGUSR2", {SIGUSR2}, 128 + SIGUSR2},
        {"SIGHUP after a first SIGTERM", {SIGTERM, SIGHUP}, 128 + SIGHUP},
    };
    enum class target { over_a_file_with_input, at_a_dangling_link };
    test::write_text(path("deaf"), "");
    for (const signal_case& c : signals) {
        for (target t : {target::over_a_file_with_input, target::at_a_dangling_link}) {
            bool link = t == target::at_a_dangling_link;
            SCOPED_TRACE(std::string(c.what) + (link ? ", at a link" : ", over a file"));
            // On the host's clock, so that the probe runs until the signals
            // come (in the machine's own time it would give up at once).
            std::vector<std::string> argv{PROBE_PATH, "--headless", "--speed", "max"};
            if (link) {
                ASSERT_EQ(symlink("real.gif", path("run.gif").c_str()), 0);
                argv.insert(argv.end(), {"--record", "run.gif"});
            } else {
                test::write_text(path("run.gif"), users_file);
                argv.insert(argv.end(), {"--record", "run.gif", "--record-input", "input.txt"});
            }
            ended e = run_in_terminal(argv, dir, [&](pid_t pid) {
                usleep(100'000);
                for (int s : c.sent) {
                    kill(pid, s);
                    usleep(50'000);
                }
            });
            EXPECT_EQ(e.status, c.status);
            EXPECT_TRUE(e.terminal_back);
            struct stat s {};
            ASSERT_EQ(lstat(path("run.gif").c_str(), &s), 0);
            if (link) {
                EXPECT_TRUE(S_ISLNK(s.st_mode));
                EXPECT_EQ(test::names_in(dir), (std::vector<std::string>{"deaf", "run.gif"}));
            } else {
                EXPECT_EQ(test::read_text(path("run.gif")), users_file);
                EXPECT_EQ(test::names_in(dir),
                          (std::vector<std::string>{"deaf", "input.txt", "run.gif"}));
                std::string recorded = test::read_text(path("input.txt"));
                EXPECT_TRUE(recorded.ends_with('\n')) << recorded;
                EXPECT_EQ(host::parse_script(recorded).error_line, 0) << recorded;
            }
            unlink(path("run.gif").c_str());
            unlink(path("input.txt").c_str());
        }
    }
}

// A program that gives up with exit() in the middle of a recording, and a
// run writing into a pipe nobody reads (as `orbit | true` does), end
// with their status and the terminal back; the first leaves the user's file
// as it was, the second is a write error that still completes the GIF.
TEST_F(run_ends, an_error_exit_and_a_closed_pipe_end_with_their_status) {
    test::write_text(path("exit"), "");
    test::write_text(path("run.gif"), users_file);
    ended e = run_in_terminal({PROBE_PATH, "--headless", "--record", "run.gif"}, dir, [](pid_t) {});
    EXPECT_EQ(e.status, 3);
    EXPECT_TRUE(e.terminal_back);
    EXPECT_EQ(test::read_text(path("run.gif")), users_file);
    EXPECT_EQ(test::names_in(dir), (std::vector<std::string>{"exit", "run.gif"}));
    unlink(path("exit").c_str());

    // SIGPIPE as a shell leaves it: not ignored.
    test::process p = test::start_with(
        {ORBIT_PATH, "--headless", "--frames", "30", "--dir", data_dir, "--record", "run.gif"}, dir,
        [] {
            int ends[2];
            if (pipe(ends) != 0) {
                _exit(127);
            }
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            signal(SIGPIPE, SIG_DFL);
        });
    auto r = test::finish(p);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("orbit: recorded 32 frames to " + path("run.gif")), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("orbit: write error on standard output: Broken pipe\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(test::read_text(path("run.gif")).rfind("GIF89a", 0), 0u);
    EXPECT_EQ(test::names_in(dir), (std::vector<std::string>{"run.gif"}));
}

// A run killed outright (SIGKILL, a lost machine) leaves its temporary file;
// the next run of the same outputs removes it before it starts, and only
// such files: hidden, of this naming for one of its own targets, older
// than the run, and held by no run still writing.
TEST_F(run_ends, a_killed_runs_leftovers_are_cleared_by_the_next_run_of_its_outputs) {
    test::process killed =
        test::start({PROBE_PATH, "--headless", "--speed", "max", "--record", "run.gif"}, dir);
    ASSERT_TRUE(test::catches_signal(killed.pid, SIGINT));
    usleep(200'000);
    kill(killed.pid, SIGKILL);
    EXPECT_EQ(test::finish(killed).status, 128 + SIGKILL);
    std::vector<std::string> left = test::names_in(dir);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".run.gif.", 0), 0u);

    ASSERT_EQ(mkdir(path("shots").c_str(), 0755), 0);
    ASSERT_EQ(symlink("real.gif", path("link.gif").c_str()), 0);
    struct candidate {
        std::string name;
        bool removed;
    } candidates[] = {
        {".run.gif.Ab12Cd", true},    {"shots/.shot.png.x9Y8z7", true},
        {".real.gif.Qw3rty", true},  // beside where link.gif points
        {".run.gif.Ab12C", false},    {".run.gif.Ab12Cd7", false},
        {".run.gif.Ab-2Cd", false},   {"run.gif.Ab12Cd", false},
        {".other.gif.Ab12Cd", false}, {".link.gif.Ab12Cd", false},
        {".run.gif.Fresh1", false},  // written after the run began
        {".run.gif.Locked", false},  // held by a run still writing
        {".run.gif.Folder", false},   {".run.gif.Linked", false},
    };
    for (const candidate& c : candidates) {
        if (c.name.ends_with("Folder")) {
            ASSERT_EQ(mkdir(path(c.name).c_str(), 0755), 0);
        } else if (c.name.ends_with("Linked")) {
            ASSERT_EQ(symlink("run.gif.Ab12Cd", path(c.name).c_str()), 0);
        } else {
            test::write_text(path(c.name), "an earlier run's\n");
        }
        // Written an hour ago, or in an hour.
        timespec when[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        if (c.name.ends_with("Fresh1")) {
            when[0].tv_sec = when[1].tv_sec = time(nullptr) + 3600;
        }
        utimensat(AT_FDCWD, path(c.name).c_str(), when, AT_SYMLINK_NOFOLLOW);
    }
    int locked = open(path(".run.gif.Locked").c_str(), O_RDONLY);
    ASSERT_EQ(flock(locked, LOCK_EX), 0);
    auto r = test::run({PROBE_PATH, "--headless", "--frames", "3", "--record", "run.gif",
                        "--screenshot", "2:shots/shot.png", "--screenshot", "1:link.gif"},
                       dir);
    close(locked);
    EXPECT_EQ(r.status, 0) << r.err;
    for (const candidate& c : candidates) {
        SCOPED_TRACE(c.name);
        struct stat s {};
        EXPECT_EQ(lstat(path(c.name).c_str(), &s) != 0, c.removed);
    }
    std::vector<std::string> after = test::names_in(dir);
    EXPECT_EQ(std::count(after.begin(), after.end(), left[0]), 0);
    EXPECT_TRUE(test::file_exists(path("real.gif")));
}

}  // namespace
