// Recording a run's input with --record-input and replaying it with
// --script, headless: the replay shows the same pictures, frame for frame.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/script/script.h"
#include "tests/host/run.h"

namespace {

const std::string data_dir = std::string(SOURCE_DIR) + "/data";

// flight answered y, calibrated at its two corners by the start-up reads,
// then flown by the stick and a key, with screenshots on the way. Read 1 is
// the question; 2 and 3 the presence test; from 4 each sample of a corner
// is three reads (the buttons, x, y), so 31 ends the first corner and 62
// the second; 63 is the key asked for at the end.
const std::string calibrating_flight =
    "@1  type y\n"
    "0   joy 1 -1.0 -1.0\n"
    "@31 button 1 1 tap\n"
    "@32 joy 1 1.0 1.0\n"
    "@62 button 1 1 tap\n"
    "@63 joy 1 0 0\n"
    "@63 type x\n"
    "10  joy 1 -1.0 0.5\n"
    "30  screenshot stick.png\n"
    "31  joy 1 0 0\n"
    "40  down right\n"
    "55  up right\n"
    "60  screenshot keys.png\n"
    "70  tap esc\n";

// The output up to the frame rate, which follows the machine's clock at
// max speed (a sanitized build's replay runs at a rate of its own).
std::string without_rate(const std::string& out) {
    return out.substr(0, out.rfind("Frames/second: "));
}

class input_recording : public ::testing::Test {
  protected:
    void SetUp() override {
        live = test::make_temp_dir();
        replay = test::make_temp_dir();
    }
    void TearDown() override { std::system(("rm -rf '" + live + "' '" + replay + "'").c_str()); }

    // The program headless in `dir` with the script `script` (a file there),
    // if any, and `input` on standard input.
    static test::run_result run(const char* program, const std::string& dir,
                                const std::string& script, std::vector<std::string> options = {},
                                const std::string& input = "") {
        std::vector<std::string> argv{program, "--headless", "--dir", data_dir};
        if (!script.empty()) {
            argv.insert(argv.end(), {"--script", script});
        }
        argv.insert(argv.end(), options.begin(), options.end());
        return test::run(argv, dir, input);
    }

    // Replays the live run's recording in the other directory; the same
    // output and the same screenshot files.
    void expect_same_replay(const char* program, const test::run_result& first,
                            const std::vector<std::string>& screenshots) {
        auto again = run(program, replay, live + "/input.txt");
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(without_rate(again.out), without_rate(first.out));
        for (const std::string& file : screenshots) {
            SCOPED_TRACE(file);
            std::string a = test::read_text(live + "/" + file);
            EXPECT_FALSE(a.empty());
            EXPECT_EQ(test::read_text(replay + "/" + file), a);
        }
    }

    std::string live;
    std::string replay;
};

TEST_F(input_recording, a_calibrated_flight_replays_to_the_same_pictures) {
    test::write_text(live + "/keys.txt", calibrating_flight);
    // With a GIF recorded at the same time.
    auto first =
        run(FLIGHT_PATH, live, "keys.txt", {"--record-input", "input.txt", "--record", "run.gif"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("frames to " + live + "/run.gif"), std::string::npos) << first.err;
    EXPECT_NE(first.out.find("Calibration Complete"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Total frames:  71\n"), std::string::npos) << first.out;
    std::string recorded = test::read_text(live + "/input.txt");
    EXPECT_EQ(recorded.rfind("# flight --headless (vga3d ", 0), 0u) << recorded;
    for (const char* line : {"\n@1 type y\n", "\n@31 button 1 1 down\n", "\n@32 button 1 1 up\n",
                             "\n@63 type x\n", "\n10 joy 1 -1 0.5\n", "\n30 screenshot stick.png\n",
                             "\n# ended after 71 frames shown\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    expect_same_replay(FLIGHT_PATH, first, {"stick.png", "keys.png"});
}

TEST_F(input_recording, the_calibrated_stick_steers_as_the_arrow_keys_do) {
    // Pushed left from frame 10 to 30, the stick turns the raven as Left
    // held over those frames with the stick at rest: the calibration took.
    std::string stick = calibrating_flight;
    stick.replace(stick.find("-1.0 0.5"), 8, "-1.0 0.0");
    std::string keys = calibrating_flight;
    keys.replace(keys.find("joy 1 -1.0 0.5"), 14, "down left");
    keys.replace(keys.find("31  joy 1 0 0"), 13, "31  up left");
    test::write_text(live + "/keys.txt", stick);
    test::write_text(replay + "/keys.txt", keys);
    auto by_stick = run(FLIGHT_PATH, live, "keys.txt");
    auto by_keys = run(FLIGHT_PATH, replay, "keys.txt");
    ASSERT_EQ(by_stick.status, 0) << by_stick.err;
    ASSERT_EQ(by_keys.status, 0) << by_keys.err;
    std::string picture = test::read_text(live + "/stick.png");
    EXPECT_FALSE(picture.empty());
    EXPECT_EQ(picture, test::read_text(replay + "/stick.png"));
}

TEST_F(input_recording, what_the_terminal_typed_and_its_end_are_recorded) {
    // "n" answers the question; the end of input answers nothing more, and
    // is recorded as the Enter the read got.
    test::write_text(live + "/keys.txt", "20 screenshot a.png\n30 tap esc\n");
    auto first = run(FLIGHT_PATH, live, "keys.txt", {"--record-input", "input.txt"}, "n\n");
    ASSERT_EQ(first.status, 0) << first.err;
    std::string recorded = test::read_text(live + "/input.txt");
    EXPECT_NE(recorded.find("\n@1 type n\\n\n"), std::string::npos) << recorded;
    expect_same_replay(FLIGHT_PATH, first, {"a.png"});

    auto ended = run(FLIGHT_PATH, live, "keys.txt", {"--record-input", "ended.txt"}, "");
    ASSERT_EQ(ended.status, 0) << ended.err;
    recorded = test::read_text(live + "/ended.txt");
    EXPECT_NE(recorded.find("\n@1 type \\n\n"), std::string::npos) << recorded;
}

TEST_F(input_recording, a_run_killed_keeps_what_came_before_its_last_moment) {
    test::write_text(live + "/keys.txt",
                     "10 down right\n20 screenshot a.png\n30 up right\n40 down up\n"
                     "4000000000 tap esc\n");
    test::process p = test::start({ORBIT_PATH, "--headless", "--dir", data_dir, "--script",
                                   "keys.txt", "--record-input", "input.txt"},
                                  live);
    std::string recorded;
    for (int tries = 0; tries < 500 && recorded.find("\n40 down up\n") == std::string::npos;
         ++tries) {
        usleep(20'000);
        recorded = test::read_text(live + "/input.txt");
    }
    kill(p.pid, SIGKILL);
    auto killed = test::finish(p);
    EXPECT_EQ(killed.status, 128 + SIGKILL);
    ASSERT_NE(recorded.find("\n40 down up\n"), std::string::npos) << recorded;
    // Whole lines only, and the script reads as one.
    recorded = test::read_text(live + "/input.txt");
    ASSERT_TRUE(recorded.ends_with('\n')) << recorded;
    host::script_result script = host::parse_script(recorded);
    ASSERT_EQ(script.error_line, 0) << script.error;
    test::write_text(live + "/input.txt", recorded + "50 tap esc\n");
    auto again = run(ORBIT_PATH, replay, live + "/input.txt");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("Total frames:  51\n"), std::string::npos) << again.out;
    EXPECT_EQ(test::read_text(replay + "/a.png"), test::read_text(live + "/a.png"));
}

// File names with spaces, '#' and a new line, and typed text too long for
// one line, are recorded so that the replay writes the same files and no
// other: nothing in a name becomes a line of its own.
TEST_F(input_recording, names_and_texts_of_any_bytes_replay_and_add_no_line) {
    const std::string typed(2000, '\xff');
    std::string escaped;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        escaped += "\\xff";
    }
    test::write_text(live + "/keys.txt", "0 type " + escaped + "\n12 tap esc\n");
    const std::vector<std::string> shots{"my shot.png", "a#b.png", "x\n3 screenshot injected.png",
                                         "\x1b[2J \\s.png"};
    std::vector<std::string> options{"--record-input", "input.txt"};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        options.insert(options.end(), {"--screenshot", std::to_string(5 + i) + ":" + shots[i]});
    }
    auto first = run(ORBIT_PATH, live, "keys.txt", options);
    ASSERT_EQ(first.status, 0) << first.err;
    std::string recorded = test::read_text(live + "/input.txt");
    std::size_t start = 0;
    for (std::size_t end; (end = recorded.find('\n', start)) != std::string::npos;
         start = end + 1) {
        EXPECT_LE(end - start, 250u) << recorded.substr(start, 80);
    }
    EXPECT_EQ(start, recorded.size());
    std::vector<std::string> expected = shots;
    expected.insert(expected.end(), {"input.txt", "keys.txt"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::names_in(live), expected);

    auto again = run(ORBIT_PATH, replay, live + "/input.txt");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("error"), std::string::npos) << again.err;
    std::vector<std::string> replayed = shots;
    std::sort(replayed.begin(), replayed.end());
    EXPECT_EQ(test::names_in(replay), replayed);
    for (const std::string& shot : shots) {
        EXPECT_EQ(test::read_text(replay + "/" + shot), test::read_text(live + "/" + shot));
    }
}

// A recording that cannot be written to its end (past a limit on the size
// of files, as a full disk stops it) ends with its last whole line, and
// replays as far as it goes.
TEST_F(input_recording, a_recording_stopped_by_a_full_disk_ends_in_a_whole_line) {
    std::string keys;
    for (int frame = 1; frame < 200; ++frame) {
        keys += std::to_string(frame) + " mouse " + std::to_string(frame * 3) + " 60\n";
    }
    test::write_text(live + "/keys.txt", keys + "200 tap esc\n");
    for (int limit : {700, 1001, 1500}) {
        SCOPED_TRACE(limit);
        // SIGXFSZ ignored, the write fails with EFBIG instead.
        std::string command =
            "trap '' XFSZ; exec prlimit --fsize=" + std::to_string(limit) + " \"$@\"";
        auto cut = test::run({"/bin/sh", "-c", command, "sh", MOUSE_PROBE_PATH, "--headless",
                              "--script", "keys.txt", "--record-input", "input.txt"},
                             live);
        EXPECT_EQ(cut.status, 1);
        EXPECT_NE(cut.err.find("the input recording " + live +
                               "/input.txt is incomplete: File too large"),
                  std::string::npos)
            << cut.err;
        std::string recorded = test::read_text(live + "/input.txt");
        EXPECT_GT(recorded.size(), static_cast<std::size_t>(limit) - 40);
        EXPECT_TRUE(recorded.ends_with('\n')) << recorded.substr(recorded.size() - 40);
        host::script_result script = host::parse_script(recorded);
        EXPECT_EQ(script.error_line, 0) << script.error;
        EXPECT_EQ(script.left_out_line, 0);
        auto again = test::run(
            {MOUSE_PROBE_PATH, "--headless", "--script", live + "/input.txt", "--frames", "210"},
            replay);
        EXPECT_EQ(again.status, 0) << again.err;
    }
}

// The replay of a recording cut within its last line (a run killed while
// writing it) leaves that line out and says so once.
TEST_F(input_recording, a_last_line_without_its_end_is_left_out_with_a_note) {
    test::write_text(live + "/keys.txt", "3 tap esc\n");
    auto first = run(ORBIT_PATH, live, "keys.txt", {"--record-input", "input.txt"});
    ASSERT_EQ(first.status, 0) << first.err;
    std::string recorded = test::read_text(live + "/input.txt");
    test::write_text(live + "/cut.txt", recorded + "1 mouse 6");
    auto again = run(ORBIT_PATH, replay, live + "/cut.txt");
    EXPECT_EQ(again.status, 0) << again.err;
    int lines = static_cast<int>(std::count(recorded.begin(), recorded.end(), '\n'));
    EXPECT_EQ(again.err, "orbit: " + live + "/cut.txt:" + std::to_string(lines + 1) +
                             ": the last line has no end of line (the recording was cut short "
                             "there); left out\n");
    EXPECT_EQ(without_rate(again.out), without_rate(first.out));
}

}  // namespace
