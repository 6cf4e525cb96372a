// Whole programs on the headless host, run as a user runs them.

#include <gtest/gtest.h>

#include <string>

#include "tests/host/run.h"

namespace {

class headless : public ::testing::Test {
protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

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
    EXPECT_EQ(r.out, "key 01\nheld: 01\nframes 1\n");
}

TEST_F(headless, a_tap_after_100_frames_is_seen_by_frame_101) {
    auto r = probe("100 tap esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "key 01\nheld: 01\nframes 101\n");
}

TEST_F(headless, grey_keys_come_with_their_prefix_and_releases_follow) {
    auto r = probe("0 down left\n5 up left\n6 tap kp4\n8 down esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "key e0\nkey 4b\nkey e0\nkey cb\nkey 4b\nkey cb\nkey 01\nheld: 01\nframes 9\n");
}

struct usage_case {
    std::vector<std::string> options;
    std::string script;
    std::string message;
};

TEST_F(headless, bad_input_is_reported_and_nothing_runs) {
    const usage_case cases[] = {
        {{"--speed", "warp"}, "", "probe: --speed expects period or max, not 'warp'\n"
                                  "Try 'probe --help' for the options.\n"},
        {{"--dir", "no-such-dir"}, "", "probe: --dir expects a directory; there is none at "
                                       "no-such-dir\n"},
        {{}, "0 down esc\n1 tap nokey\n", "probe: keys.txt:2: unknown key 'nokey'"},
        {{"--script", "missing.txt"}, "", "probe: --script expects a readable file; cannot read "
                                          "missing.txt"},
        {{"--screenshot", "1:no-dir/shot.png"}, "", "cannot save the screenshot"},
        {{"--record", "no-dir/run.gif"}, "", "cannot create"},
    };
    for (const usage_case& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = probe(c.script, c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");  // the program never started
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(headless, help_and_version_run_nothing) {
    auto help = test::run({PROBE_PATH, "--help"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: probe [options]\n", 0), 0u);
    auto version = test::run({PROBE_PATH, "--version"}, dir);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("probe (vga3d) ", 0), 0u);
}

TEST_F(headless, a_screenshot_never_reached_is_reported) {
    auto r = probe("10 tap esc\n", {"--screenshot", "50:late.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no screenshot"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("after 11 frames"), std::string::npos) << r.err;
    EXPECT_FALSE(test::file_exists(dir + "/late.png"));
}

}  // namespace
