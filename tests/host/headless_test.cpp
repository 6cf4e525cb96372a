// Whole programs on the headless host, run as a user runs them.

#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "tests/host/png_reader.h"
#include "tests/host/run.h"

namespace {

// Each test has a folder of its own as the programs' current directory. Files placed there, such
// as "ask" and "deaf", also change how the probe behaves, so a test that runs several cases must
// set or remove them for each.
class headless : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // An empty script means no --script option at all, not an empty file, which leaves a test free
    // to pass its own --script in the options. Names are relative because the probe runs in dir.
    test::run_result probe(const std::string& script, std::vector<std::string> options = {},
                           const std::string& input = "") {
        std::vector<std::string> argv{PROBE_PATH, "--headless"};
        if (!script.empty()) {
            test::write_text(dir + "/keys.txt", script);
            argv.push_back("--script");
            argv.push_back("keys.txt");
        }
        argv.insert(argv.end(), options.begin(), options.end());
        return test::run(argv, dir, input);
    }

    std::string dir;
};

TEST_F(headless, keys_held_before_the_first_frame_are_there_for_it) {
    auto r = probe("0 down esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // 01 is the code for Esc pressed. The key is never released, so it is still in the list of
    // held keys at the end.
    EXPECT_EQ(r.out, "key 01\nheld: 01\nframes 1\n");
}

TEST_F(headless, a_tap_after_100_frames_is_seen_by_frame_101) {
    auto r = probe("100 tap esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // A line's number is how many frames are over when it acts, so a tap after 100 is first seen
    // in frame 101.
    EXPECT_EQ(r.out, "key 01\nheld: 01\nframes 101\n");
}

TEST_F(headless, grey_keys_come_with_their_prefix_and_releases_follow) {
    auto r = probe("0 down left\n5 up left\n6 tap kp4\n8 down esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // A release is the press code plus 80 hex, so 4b becomes cb. Left sends e0 before both; the
    // keypad's 4 has the same code without the prefix, and that is the only way to tell them
    // apart. Esc after 8 frames ends the run in the ninth.
    EXPECT_EQ(r.out,
              "key e0\nkey 4b\nkey e0\nkey cb\nkey 4b\nkey cb\nkey 01\nheld: 01\nframes 9\n");
}

std::string repeated(int times, const std::string& line) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

TEST_F(headless, bursts_of_taps_all_arrive_by_the_next_frame) {
    // The expected order is that of a burst: the presses of one frame's taps come first, then
    // their releases, and the Esc of the next frame after them.
    struct {
        const char* what;
        std::string script;
        std::string keys;
        const char* frames;
    } cases[] = {
        {"10 taps on one frame", repeated(10, "9 tap a\n") + "10 tap esc\n",
         repeated(10, "key 1e\n") + repeated(10, "key 9e\n") + "key 01\n", "11"},
        {"40 taps on one frame", repeated(40, "9 tap a\n") + "10 tap esc\n",
         repeated(40, "key 1e\n") + repeated(40, "key 9e\n") + "key 01\n", "11"},
        {"a grey key and Esc before the first frame", "0 down left\n0 down esc\n",
         "key e0\nkey 4b\nkey 01\n", "1"},
    };
    for (const auto& c : cases) {
        auto r = probe(c.script);
        EXPECT_EQ(r.status, 0) << c.what << r.err;
        // Of these scripts only the one with the grey key starts with frame 0. Its Left has no
        // release, so it is still held when Esc ends the run.
        std::string held = c.script[0] == '0' ? "held: 01 e04b\n" : "held: 01\n";
        EXPECT_EQ(r.out, c.keys + held + "frames " + c.frames + "\n") << c.what;
    }
}

TEST_F(headless, orbit_ends_on_the_frame_after_a_burst_of_taps_and_esc) {
    for (int taps : {10, 40}) {
        test::write_text(dir + "/keys.txt", repeated(taps, "9 tap a\n") + "10 tap esc\n");
        auto r = test::run({ORBIT_PATH, "--headless", "--dir", std::string(SOURCE_DIR) + "/data",
                            "--script", "keys.txt"},
                           dir);
        EXPECT_EQ(r.status, 0) << taps << r.err;
        EXPECT_NE(r.out.find("Total frames:  11\n"), std::string::npos) << taps << r.out;
    }
}

TEST_F(headless, a_tap_on_each_of_200_frames_loses_none) {
    std::string script;
    std::string keys;
    for (int frame = 1; frame <= 200; ++frame) {
        script += std::to_string(frame) + " tap a\n";
        keys += "key 1e\nkey 9e\n";
    }
    auto r = probe(script + "201 tap esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // With one tap on each frame, a key's release arrives before the next press, unlike in a
    // burst. Esc after frame 201 is seen in frame 202.
    EXPECT_EQ(r.out, keys + "key 01\nheld: 01\nframes 202\n");
    EXPECT_EQ(r.err.find("dropped"), std::string::npos) << r.err;
}

TEST_F(headless, orbit_turns_in_its_first_frame_with_a_grey_key_held_from_frame_0) {
    // Runs orbit with the given script and returns the picture after its first frame. The two runs
    // differ only in the held key, so different pixels mean that the key already counted in frame
    // 1. Esc comes after that frame, when the picture has been taken.
    auto first_frame = [&](const std::string& script, const std::string& shot) {
        test::write_text(dir + "/keys.txt", script);
        auto r = test::run({ORBIT_PATH, "--headless", "--dir", std::string(SOURCE_DIR) + "/data",
                            "--script", "keys.txt", "--screenshot", "1:" + shot},
                           dir);
        EXPECT_EQ(r.status, 0) << r.err;
        return test::read_png(dir + "/" + shot);
    };
    test::png_file still = first_frame("1 tap esc\n", "still.png");
    test::png_file turned = first_frame("0 down left\n1 tap esc\n", "turned.png");
    ASSERT_TRUE(still.ok && turned.ok);
    EXPECT_NE(still.pixels, turned.pixels);
}

struct usage_case {
    std::vector<std::string> options;
    std::string script;
    std::string message;
};

TEST_F(headless, bad_input_is_reported_and_nothing_runs) {
    // Mistakes in the options and scripts are found before the program starts, and so are output
    // files that cannot be made, although a screenshot or recording is finished only later. A
    // script error names its file and line: keys.txt:2 is the second line.
    const usage_case cases[] = {
        {{"--speed", "warp"},
         "",
         "probe: --speed expects period or max, not 'warp'\n"
         "Try 'probe --help' for the options.\n"},
        {{"--dir", "no-such-dir"},
         "",
         "probe: --dir expects a directory; there is none at "
         "no-such-dir\n"},
        {{}, "0 down esc\n1 tap nokey\n", "probe: keys.txt:2: unknown key 'nokey'"},
        {{"--script", "missing.txt"},
         "",
         "probe: --script expects a readable file; cannot read "
         "missing.txt"},
        {{"--script", "."}, "", "probe: --script expects a readable file; . is a directory"},
        {{"--screenshot", "1:no-dir/shot.png"}, "", "cannot save the screenshot"},
        {{"--screenshot", "1:."},
         "",
         "cannot save the screenshot " + dir + "/.: it is a directory"},
        {{"--record", "no-dir/run.gif"}, "", "cannot record to " + dir + "/no-dir/run.gif"},
        {{"--record", "."}, "", "cannot record to " + dir + "/.: it is a directory"},
    };
    for (const usage_case& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = probe(c.script, c.options);
        // Status 2 means that nothing was run; a run that went through but did not do what was
        // asked ends with 1, as the next screenshot test shows.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");  // the program never started
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(headless, help_and_version_run_nothing) {
    auto help = test::run({PROBE_PATH, "--help"}, dir);
    EXPECT_EQ(help.status, 0);
    // A match at position 0 is a prefix test, so the usage line has to come first.
    EXPECT_EQ(help.out.rfind("Usage: probe [options]\n", 0), 0u);
    auto version = test::run({PROBE_PATH, "--version"}, dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("probe (vga3d) ", 0), 0u);
}

TEST_F(headless, a_screenshot_never_reached_is_reported) {
    auto r = probe("10 tap esc\n", {"--screenshot", "50:late.png"});
    // Esc after 10 frames ends the run in the eleventh, so frame 50 never comes. The program
    // itself ended well, but the picture asked for is missing, and the status has to say so.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no screenshot"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("after 11 frames"), std::string::npos) << r.err;
    EXPECT_FALSE(test::file_exists(dir + "/late.png"));
}

TEST_F(headless, screenshots_hold_the_picture_and_the_dac_after_n_frames) {
    auto r = probe("3 screenshot early.png\n9 tap esc\n", {"--screenshot", "5:later.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first picture is asked for by the script and the second by the option, so both ways are
    // checked in one run.
    for (auto [file, frames] : {std::pair{"early.png", 3}, std::pair{"later.png", 5}}) {
        SCOPED_TRACE(file);
        test::png_file png = test::read_png(dir + "/" + file);
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, 320u);
        EXPECT_EQ(png.height, 200u);
        EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(png.palette.size(), 256u);
        // The probe set DAC entry 1 to 63, 0, 21.
        EXPECT_EQ(png.palette[1], (std::array<uint8_t, 3>{255, 0, 85}));
        // Frame k marks byte k in colour 2 on a picture of colour 1.
        ASSERT_EQ(png.pixels.size(), 64000u);
        // After 3 frames, bytes 1, 2 and 3 are in colour 2: three marked, byte 3 among them and
        // byte 4 still in colour 1. A picture taken one frame early or late fails.
        int marked = static_cast<int>(std::count(png.pixels.begin(), png.pixels.end(), 2));
        EXPECT_EQ(marked, frames);
        EXPECT_EQ(png.pixels[static_cast<std::size_t>(frames)], 2);
        EXPECT_EQ(png.pixels[static_cast<std::size_t>(frames) + 1], 1);
    }
}

TEST_F(headless, console_reads_take_typed_text_then_standard_input_then_enter) {
    test::write_text(dir + "/ask", "");
    // In the script a backslash and an n stand for Enter, while a real newline ends the script's
    // line. Typed text is used first and standard input completes it: "ab" and then "c" with a
    // newline read as "abc". One read takes one line, so "not read" stays where it is.
    struct {
        std::string script, input, typed;
    } cases[] = {
        {"0 type yes\\n\n0 down esc\n", "", "typed: yes\n"},
        {"0 down esc\n", "from a pipe\nnot read\n", "typed: from a pipe\n"},
        {"0 type ab\n0 down esc\n", "c\n", "typed: abc\n"},
        {"0 down esc\n", "", "typed: \n"},  // nothing can come: Enter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script + c.input);
        auto r = probe(c.script, {}, c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind(c.typed, 0), 0u) << r.out;
        EXPECT_NE(r.out.find("frames 1\n"), std::string::npos) << r.out;
    }
}

TEST_F(headless, a_recording_holds_every_frame_shown) {
    // Ten frames shown, then the text screen the probe ends in, scaled into
    // the recording's 320 x 200.
    auto r = probe("9 tap esc\n", {"--record", "run.gif"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("recorded 11 frames to " + dir + "/run.gif"), std::string::npos) << r.err;
    int code = 0;
    GifFileType* gif = DGifOpenFileName((dir + "/run.gif").c_str(), &code);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 11);
    EXPECT_EQ(gif->SWidth, 320);
    EXPECT_EQ(gif->SHeight, 200);
    ASSERT_NE(gif->SColorMap, nullptr);
    const GifColorType& c = gif->SColorMap->Colors[1];
    EXPECT_EQ((std::array<int, 3>{c.Red, c.Green, c.Blue}), (std::array<int, 3>{255, 0, 85}));
    DGifCloseFile(gif, &code);
}

TEST_F(headless, ctrl_c_holds_esc_until_the_program_ends_and_a_second_ends_it_at_once) {
    for (bool deaf : {false, true}) {
        SCOPED_TRACE(deaf ? "a program deaf to Esc" : "a program that ends on Esc");
        if (deaf) {
            test::write_text(dir + "/deaf", "");
        }
        // On the host's clock, so that the probe runs until the signal comes.
        test::process p = test::start({PROBE_PATH, "--headless", "--speed", "max"}, dir);
        // Until the host has its handler in place, SIGINT would end the program by default, and
        // the test would see the wrong ending.
        ASSERT_TRUE(test::catches_signal(p.pid, SIGINT));
        kill(p.pid, SIGINT);
        if (deaf) {
            // A second SIGINT that arrives while the first is still pending is merged with it, so
            // the two are sent well apart.
            usleep(300'000);
            kill(p.pid, SIGINT);
        }
        auto r = test::finish(p);
        if (deaf) {
            EXPECT_EQ(r.status, 128 + SIGINT);
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            // The first key is the Esc that the signal stands for, and the program then ends by
            // itself with status 0.
            EXPECT_EQ(r.out.rfind("key 01\n", 0), 0u) << r.out;
            EXPECT_EQ(r.out.find("gave up"), std::string::npos) << r.out;
        }
    }
}

// Starts `argv` in `dir` with standard input from `input` (a FIFO the test
// holds open, so that the program's reads wait for ever).
test::process start_reading(const std::vector<std::string>& argv, const std::string& dir,
                            const std::string& input) {
    // The function runs in the child before the program starts, so only the child's standard input
    // changes. Opening the FIFO to read does not block, because the test already holds it open for
    // writing. _exit leaves without running the test program's own exit handlers in the child.
    return test::start_with(argv, dir, [&] {
        int in = open(input.c_str(), O_RDONLY);
        if (in < 0) {
            _exit(127);
        }
        dup2(in, 0);
    });
}

// Headless, one signal ends the run within a second wherever the program
// waits for outside input, Esc or no Esc: no one is there to send a second.
TEST_F(headless, one_signal_ends_a_run_that_waits_for_outside_input) {
    const std::string data_dir = std::string(SOURCE_DIR) + "/data";
    const std::string model_dir = dir + "/model";
    ASSERT_EQ(mkdir(model_dir.c_str(), 0755), 0);
    // A FIFO under the model's name lets orbit open its file as usual and then wait in the read.
    ASSERT_EQ(mkfifo((model_dir + "/raven.plg").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir + "/console").c_str(), 0644), 0);
    // Held open for writing and never written: reads of it wait.
    int model = open((model_dir + "/raven.plg").c_str(), O_RDWR);
    // On Linux, opening a FIFO for reading and writing returns at once, even with no one at the
    // other end. The descriptor also counts as a writer, so a program reading the FIFO waits where
    // it would otherwise see the end of the file. Both must stay open until the last case is over.
    int console = open((dir + "/console").c_str(), O_RDWR);
    ASSERT_GE(model, 0);
    ASSERT_GE(console, 0);
    // The joystick is there and "y" answers flight's question whether to use it, which takes
    // flight to its wait for a button that is never pressed.
    test::write_text(dir + "/calibrate.txt", "0 joy 1 0.0 0.0\n0 type y\\n\n");
    test::write_text(dir + "/ask", "");  // the probe reads a console line first
    struct waiting_case {
        const char* what;
        std::vector<std::string> argv;
        int signal_number;
        int status;  // 0: ended as Esc ends it
    } cases[] = {
        // On the host's clock the probe and flight's wait for a button go
        // on until the signal comes (in the machine's own time the probe
        // would give up at once, and the wait would be found stuck).
        {"a program deaf to Esc, SIGTERM",
         {PROBE_PATH, "--headless", "--script", "deaf.txt", "--speed", "max"},
         SIGTERM,
         128 + SIGTERM},
        {"a program deaf to Esc, SIGINT",
         {PROBE_PATH, "--headless", "--script", "deaf.txt", "--speed", "max"},
         SIGINT,
         128 + SIGINT},
        {"flight waiting for a joystick button",
         {FLIGHT_PATH, "--headless", "--script", "calibrate.txt", "--dir", data_dir, "--speed",
          "max"},
         SIGTERM,
         128 + SIGTERM},
        {"orbit reading a model that never comes",
         {ORBIT_PATH, "--headless", "--dir", model_dir},
         SIGTERM,
         128 + SIGTERM},
        {"a console read waiting for a line", {PROBE_PATH, "--headless"}, SIGTERM, 0},
    };
    for (const waiting_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The probe cases are told by their script's name. The console case has only two words, so
        // the size is looked at first.
        bool deaf = c.argv.size() > 2 && c.argv[3] == "deaf.txt";
        if (deaf) {
            test::write_text(dir + "/deaf", "");
            // The "ask" file is there in each case, so this script types an Enter to answer the
            // console read. Without it the probe would wait there and not in its loop that ignores
            // Esc.
            test::write_text(dir + "/deaf.txt", "0 type \\n\n");
        } else {
            // Left over from the cases before, the file would make the console case ignore the Esc
            // that has to end it with status 0.
            unlink((dir + "/deaf").c_str());
        }
        test::process p = start_reading(c.argv, dir, dir + "/console");
        ASSERT_TRUE(test::catches_signal(p.pid, SIGINT));
        usleep(100'000);  // well into its wait
        kill(p.pid, c.signal_number);
        // Killed at 2 s, as a test that hung would be: 128 + SIGKILL.
        auto r = test::finish(p, 2);
        EXPECT_EQ(r.status, c.status) << r.err;
    }
    close(model);
    close(console);
}

// A recording cut short by the signal that ends the run leaves neither its
// temporary file nor any change to the file it would have replaced, and the
// run ends of that signal: one SIGTERM or SIGINT once its grace is over,
// any other at once (a stray SIGALRM too, which is not the grace's).
TEST_F(headless, a_run_ended_by_a_signal_leaves_the_recordings_file_as_it_was) {
    test::write_text(dir + "/deaf", "");
    // The probe ignores Esc here, so SIGTERM and SIGINT go through the whole grace before they end
    // it. The limit of 5 seconds below leaves room for that.
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
        for (bool existing : {true, false}) {
            SCOPED_TRACE(std::string(strsignal(signal_number)) +
                         (existing ? ", over a file" : ", a new file"));
            if (existing) {
                test::write_text(dir + "/run.gif", "the user's own file\n");
            }
            test::process p = test::start(
                {PROBE_PATH, "--headless", "--speed", "max", "--record", "run.gif"}, dir);
            ASSERT_TRUE(test::catches_signal(p.pid, SIGINT));
            usleep(100'000);
            kill(p.pid, signal_number);
            auto r = test::finish(p, 5);
            EXPECT_EQ(r.status, 128 + signal_number);
            if (existing) {
                EXPECT_EQ(test::read_text(dir + "/run.gif"), "the user's own file\n");
                // Comparing the whole list of names finds a leftover temporary file whatever it is
                // called.
                EXPECT_EQ(test::names_in(dir), (std::vector<std::string>{"deaf", "run.gif"}));
                unlink((dir + "/run.gif").c_str());
            } else {
                EXPECT_EQ(test::names_in(dir), (std::vector<std::string>{"deaf"}));
            }
        }
    }
}

// The probe on a terminal of its own (a pseudo-terminal): raw while it
// runs, as before once it has ended, whichever way it ends.
TEST_F(headless, the_terminal_is_put_back_however_the_program_ends) {
    // Far enough off that the probe is still running when the test looks at the terminal and sends
    // its signals, yet the cases without a deaf probe end by this Esc.
    test::write_text(dir + "/keys.txt", "300000 tap esc\n");
    enum class ending { esc, second_ctrl_c, one_ctrl_c, closed_pipe, hangup_ignored };
    const struct {
        ending how;
        const char* name;
    } cases[] = {
        {ending::esc, "ended by Esc"},
        {ending::second_ctrl_c, "ended by a second Ctrl+C"},
        {ending::one_ctrl_c, "ended by one Ctrl+C once Esc did nothing"},
        {ending::closed_pipe, "ended writing into a pipe nobody reads"},
        {ending::hangup_ignored, "ended by Esc after a hangup it ignores, as under nohup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool deaf = c.how == ending::second_ctrl_c || c.how == ending::one_ctrl_c;
        if (deaf) {
            test::write_text(dir + "/deaf", "");
        } else {
            unlink((dir + "/deaf").c_str());
        }
        int terminal = -1;
        // The child gets the new terminal as its controlling terminal and as its standard input,
        // output and error. The parent keeps the other side in `terminal`.
        pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.how == ending::closed_pipe) {
                // Output into a pipe whose reader has gone, as in
                // "flight | head -c 5" once head has ended.
                int ends[2];
                if (pipe(ends) != 0) {
                    _exit(127);
                }
                close(ends[0]);
                dup2(ends[1], STDOUT_FILENO);
                close(ends[1]);
                // An ignored signal stays ignored across exec, so the default is set here in case
                // the test itself was started with SIGPIPE ignored.
                signal(SIGPIPE, SIG_DFL);
            }
            if (c.how == ending::hangup_ignored) {
                // This too lasts across exec, which is how nohup works. The host has to leave the
                // signal ignored, or the SIGHUP below would end the run before its Esc.
                signal(SIGHUP, SIG_IGN);
            }
            if (chdir(dir.c_str()) == 0) {
                execl(PROBE_PATH, PROBE_PATH, "--headless", "--speed", "max", "--script",
                      "keys.txt", static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        // Asked through the parent's side, which on Linux gives the settings of the child's
        // terminal. Zero means that both line editing and echo are off, the sign of raw mode here.
        auto settings = [&] {
            termios t{};
            tcgetattr(terminal, &t);
            return t.c_lflag & (ICANON | ECHO);
        };
        bool raw = false;
        // Waits up to 10 seconds for the probe to switch the terminal. A signal sent earlier could
        // find it unchanged, and the check at the end would prove nothing.
        for (int tries = 0; tries < 1000 && !raw; ++tries) {
            raw = settings() == 0;
            usleep(10'000);
        }
        EXPECT_TRUE(raw);
        if (deaf) {
            ASSERT_TRUE(test::catches_signal(child, SIGINT));
            kill(child, SIGINT);
        }
        if (c.how == ending::second_ctrl_c) {
            usleep(200'000);
            kill(child, SIGINT);
        }
        if (c.how == ending::hangup_ignored) {
            kill(child, SIGHUP);
        }
        int status = 0;
        char drain[4096];
        // The child's output has to be read while it runs: once the terminal's buffer is full, its
        // writes would block and it would never end. waitpid returns 0 for as long as the child is
        // running.
        while (waitpid(child, &status, WNOHANG) == 0) {
            pollfd p{terminal, POLLIN, 0};
            // Once the child has closed its side, poll reports it at once and read fails, so a
            // short sleep keeps the loop from spinning until waitpid sees the end.
            if (poll(&p, 1, 10) > 0 && read(terminal, drain, sizeof drain) <= 0) {
                usleep(10'000);
            }
        }
        // The parent's side is still open, so the settings can be read after the child has gone.
        // Both flags are on in a new terminal.
        EXPECT_EQ(settings(), static_cast<tcflag_t>(ICANON | ECHO));
        // Only a probe deaf to Esc has to die of the signal. The others exit by themselves, even
        // after the hangup or with the closed pipe.
        EXPECT_EQ(WIFSIGNALED(status), deaf);
        if (c.how == ending::closed_pipe) {
            // A write error, as a full disk would be: the run is not cut short.
            EXPECT_EQ(WEXITSTATUS(status), 1);
        }
        close(terminal);
    }
}

}  // namespace
