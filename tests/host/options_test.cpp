#include "host/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

host::parse_result parse(std::vector<const char*> args) {
    args.insert(args.begin(), "flight");
    return host::parse_options(static_cast<int>(args.size()), args.data());
}

TEST(options, every_option_is_read) {
    auto r = parse({"--headless", "--script", "keys.txt", "--screenshot", "100:a.png",
                    "--screenshot=7:b.png", "--speed", "period", "--scale", "2", "--fullscreen",
                    "--aspect", "off", "--dir", "data", "--record=run.gif"});
    ASSERT_EQ(r.outcome, host::parse_outcome::run) << r.error;
    const host::options& o = r.opts;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "keys.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 100u);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
    EXPECT_EQ(o.screenshots[1].frame, 7u);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.speed, pc::speed::period);
    EXPECT_EQ(o.scale, 2);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_FALSE(o.aspect);
    EXPECT_EQ(o.dir, "data");
    EXPECT_EQ(o.record, "run.gif");
}

TEST(options, defaults_leave_the_choices_to_the_host) {
    auto r = parse({});
    ASSERT_EQ(r.outcome, host::parse_outcome::run);
    EXPECT_FALSE(r.opts.headless);
    EXPECT_FALSE(r.opts.speed.has_value());
    EXPECT_EQ(r.opts.scale, 0);
    EXPECT_TRUE(r.opts.aspect);
    EXPECT_TRUE(r.opts.dir.empty());
    EXPECT_EQ(parse({"--speed=max"}).opts.speed, pc::speed::max);
}

TEST(options, help_and_version) {
    EXPECT_EQ(parse({"--help"}).outcome, host::parse_outcome::help);
    EXPECT_EQ(parse({"--headless", "--help", "--nonsense"}).outcome, host::parse_outcome::help);
    EXPECT_EQ(parse({"--version"}).outcome, host::parse_outcome::version);
    std::string text = host::usage("orbit");
    for (const char* option :
         {"--headless", "--script", "--screenshot", "--record", "--speed", "--scale",
          "--fullscreen", "--aspect", "--dir", "--help", "--version"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    for (const char* action : {"down KEY", "up KEY", "tap KEY", "type TEXT", "screenshot FILE",
                               "joy STICK", "button STICK", "mouse X Y", "mouse-button N"}) {
        EXPECT_NE(text.find(action), std::string::npos) << action;
    }
}

struct bad_case {
    std::vector<const char*> args;
    const char* message;  // what the error must say
};

TEST(options, bad_options_say_what_was_wrong_and_what_was_expected) {
    const bad_case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stars"}, "unexpected argument 'stars'"},
        {{"--script"}, "--script expects a script file"},
        {{"--dir"}, "--dir expects a directory"},
        {{"--dir="}, "--dir expects a directory"},
        {{"--dir", ""}, "--dir expects a directory"},
        {{"--script="}, "--script expects a script file"},
        {{"--script", ""}, "--script expects a script file"},
        {{"--record="}, "--record expects a GIF file to write"},
        {{"--record", ""}, "--record expects a GIF file to write"},
        {{"--screenshot", ""}, "--screenshot expects FRAMES:FILE"},
        {{"--speed", ""}, "--speed expects period or max"},
        {{"--speed", "\x1b[2J"}, "--speed expects period or max, not '\\x1B[2J'"},
        {{"--speed", "fast"}, "--speed expects period or max, not 'fast'"},
        {{"--speed"}, "--speed expects period or max"},
        {{"--scale", "0"}, "--scale expects a whole number from 1 to 16, not '0'"},
        {{"--scale", "17"}, "--scale expects a whole number from 1 to 16, not '17'"},
        {{"--scale", "2x"}, "--scale expects a whole number from 1 to 16, not '2x'"},
        {{"--aspect", "yes"}, "--aspect expects on or off, not 'yes'"},
        {{"--screenshot", "a.png"},
         "--screenshot expects FRAMES:FILE, such as 100:shot.png, not 'a.png'"},
        {{"--screenshot", "10:"}, "--screenshot expects FRAMES:FILE"},
        {{"--screenshot", "-1:a.png"}, "--screenshot expects FRAMES:FILE"},
        {{"--screenshot", "x:a.png"}, "--screenshot expects FRAMES:FILE"},
        {{"--record"}, "--record expects a GIF file to write"},
        {{"--headless=yes"}, "--headless takes no value"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto r = parse(c.args);
        EXPECT_EQ(r.outcome, host::parse_outcome::error);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

}  // namespace
