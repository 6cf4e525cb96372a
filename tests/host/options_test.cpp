/*
 * Checks how command-line words become host options and how the help describes them. Tests that
 * read options go through parse, which puts a program name in front and returns what
 * host::parse_options made of the words: an outcome, an error text and the options. The other
 * tests render host::usage and hold it against host::option_list, the script's action table and
 * README.md. An option added to the list must therefore be readable, shown in the help and present
 * in the README's table.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/script/script.h"

namespace {

// The help with its lines joined, for phrases that may be wrapped.
std::string flat(const std::string& text) {
    // A run of spaces and line breaks becomes one space, and a leading run vanishes because out is
    // still empty: "\n  a\n   b" gives "a b". A run at the end leaves one space, which does not
    // disturb a search with find.
    std::string out;
    for (char c : text) {
        bool space = c == ' ' || c == '\n';
        if (!space) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

// Takes the list by value, so the program name can go in front without changing the caller's copy;
// parse({}) still passes one argument. No null pointer follows the last word, unlike in main's
// argv, so the count alone marks the end. Only pointers are held here: the strings behind them
// must live at least until the call returns.
host::parse_result parse(std::vector<const char*> args) {
    args.insert(args.begin(), "flight");
    return host::parse_options(static_cast<int>(args.size()), args.data());
}

// Values joined with = and values given as the next word are mixed on purpose, since both forms
// have to work.
TEST(options, every_option_is_read) {
    auto r = parse({"--headless",
                    "--script",
                    "keys.txt",
                    "--screenshot",
                    "100:a.png",
                    "--screenshot=7:b.png",
                    "--screenshot",
                    "@2.5:c.png",
                    "--screenshot=@0:d.png",
                    "--screenshot",
                    "@0.000000001:e:f.png",
                    "--speed",
                    "period",
                    "--scale",
                    "2",
                    "--fullscreen",
                    "--aspect",
                    "off",
                    "--dir",
                    "data",
                    "--record=run.gif",
                    "--frames",
                    "20"});
    ASSERT_EQ(r.outcome, host::parse_outcome::run) << r.error;
    const host::options& o = r.opts;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "keys.txt");
    // A shot is asked for by frame, with at_ns empty, or by time, with frame left at 0. The
    // optional is what keeps @0, a time of zero, apart from no time at all.
    struct shot {
        uint32_t frame;
        std::optional<uint64_t> at_ns;
        const char* file;
    };
    // Seconds become nanoseconds: 2.5 is 2'500'000'000, and 0.000000001 is the smallest step, 1.
    // The last value splits at its first colon only, so the file name keeps the second one:
    // e:f.png.
    const shot expected[] = {{100, std::nullopt, "a.png"},
                             {7, std::nullopt, "b.png"},
                             {0, 2'500'000'000, "c.png"},
                             {0, 0, "d.png"},
                             {0, 1, "e:f.png"}};
    // Has to be an ASSERT: the loop below indexes o.screenshots by the length of expected and
    // would read past the end of a shorter list.
    ASSERT_EQ(o.screenshots.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(o.screenshots[i].frame, expected[i].frame);
        EXPECT_EQ(o.screenshots[i].at_ns, expected[i].at_ns);
        EXPECT_EQ(o.screenshots[i].file, expected[i].file);
    }
    EXPECT_EQ(o.speed, pc::speed::period);
    EXPECT_EQ(o.scale, 2);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_FALSE(o.aspect);
    EXPECT_EQ(o.dir, "data");
    EXPECT_EQ(o.gif_path, "run.gif");
    EXPECT_EQ(o.frames, 20u);
}

// Each time goes both ways: seconds_text must drop trailing zeros, and reading the same text must
// give the nanoseconds back. 10'010'000'000 is 10 seconds and 010000000 in nine decimals, so the
// zero after the point stays while the trailing ones go: 10.01.
TEST(options, seconds_are_written_as_they_are_given) {
    const std::pair<uint64_t, const char*> cases[] = {{0, "0"},
                                                      {3'000'000'000, "3"},
                                                      {2'500'000'000, "2.5"},
                                                      {1, "0.000000001"},
                                                      {10'010'000'000, "10.01"}};
    for (const auto& [ns, text] : cases) {
        EXPECT_EQ(host::seconds_text(ns), text);
        std::string option = std::string("--screenshot=@") + text + ":a.png";
        auto r = parse({option.c_str()});
        ASSERT_EQ(r.outcome, host::parse_outcome::run) << r.error;
        EXPECT_EQ(r.opts.screenshots.at(0).at_ns, ns) << text;
    }
}

// An empty speed or frames means the option was not given. Scale says the same with 0, which
// cannot clash with a given value because those run from 1 to 16.
TEST(options, defaults_leave_the_choices_to_the_host) {
    auto r = parse({});
    ASSERT_EQ(r.outcome, host::parse_outcome::run);
    EXPECT_FALSE(r.opts.headless);
    EXPECT_FALSE(r.opts.speed.has_value());
    EXPECT_EQ(r.opts.scale, 0);
    EXPECT_TRUE(r.opts.aspect);
    EXPECT_TRUE(r.opts.dir.empty());
    EXPECT_FALSE(r.opts.frames.has_value());
    EXPECT_EQ(parse({"--speed=max"}).opts.speed, pc::speed::max);
}

TEST(options, help_and_version) {
    EXPECT_EQ(parse({"--help"}).outcome, host::parse_outcome::help);
    // The help wins over the unknown option after it, so the outcome is not an error.
    EXPECT_EQ(parse({"--headless", "--help", "--nonsense"}).outcome, host::parse_outcome::help);
    EXPECT_EQ(parse({"--version"}).outcome, host::parse_outcome::version);
    EXPECT_EQ(parse({"-h"}).outcome, host::parse_outcome::help);
    std::string text = host::usage("orbit");
    for (const host::option_entry& e : host::option_list()) {
        EXPECT_NE(text.find("  " + std::string(e.name)), std::string::npos) << e.name;
    }
    for (const char* action : {"down KEY", "up KEY", "tap KEY", "type TEXT", "screenshot FILE",
                               "joy STICK", "button STICK", "mouse X Y", "mouse-button BUTTON"}) {
        EXPECT_NE(flat(text).find(action), std::string::npos) << action;
    }
    // Every action of the script's table, each whole on one line.
    std::string actions = host::script_actions_text();
    // Walks the list item by item: for "ab, cd" end is 2, start becomes 4, end is 6 and start 8,
    // which ends the loop. The min matters on the last item, where find gives npos: without it,
    // npos + 2 would wrap round to 1 and the loop would start over from there.
    for (std::size_t start = 0; start < actions.size();) {
        std::size_t end = std::min(actions.find(", ", start), actions.size());
        std::string action = actions.substr(start, end - start);
        EXPECT_NE(text.find(action), std::string::npos) << action;
        start = end + 2;
    }
    EXPECT_NE(flat(text).find("@N ACTION ARGS"), std::string::npos);
}

// The message is looked for inside the error, not compared with the whole, so a row may give just
// its beginning.
struct bad_case {
    std::vector<const char*> args;
    const char* message;  // what the error must say
};

TEST(options, bad_options_say_what_was_wrong_and_what_was_expected) {
    // An empty value counts as a missing one, whether it follows = or is a word of its own. An
    // escape character in a value comes back spelled out as \x1B. Seconds need digits on both
    // sides of a point and at most nine after it. 10000000000 seconds is refused although 10^19
    // nanoseconds would still fit in a uint64_t, so the accepted range ends lower.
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
         "--screenshot expects FRAMES:FILE or @SECONDS:FILE, such as 100:shot.png or "
         "@2.5:shot.png, not 'a.png'"},
        {{"--screenshot", "10:"}, "--screenshot expects FRAMES:FILE"},
        {{"--screenshot", "-1:a.png"}, "--screenshot expects FRAMES:FILE"},
        {{"--screenshot", "x:a.png"}, "--screenshot expects FRAMES:FILE"},
        {{"--screenshot", "@:a.png"}, "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--screenshot", "@x:a.png"}, "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--screenshot", "@-1:a.png"}, "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--screenshot", "@1.:a.png"}, "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--screenshot", "@.5:a.png"}, "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--screenshot", "@1.5.2:a.png"}, "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--screenshot", "@0.1234567891:a.png"},
         "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--screenshot", "@10000000000:a.png"},
         "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--screenshot", "@2:"}, "--screenshot expects FRAMES:FILE or @SECONDS:FILE"},
        {{"--record"}, "--record expects a GIF file to write"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames"}, "--frames expects a whole number of frames"},
        {{"--frames", "-5"}, "--frames expects a whole number of frames, not '-5'"},
        {{"--frames", "ten"}, "--frames expects a whole number of frames, not 'ten'"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        auto r = parse(c.args);
        EXPECT_EQ(r.outcome, host::parse_outcome::error);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

// A sample value for each option that takes one, so that every listed
// option is shown to be read.
std::string sample_value(std::string_view argument) {
    if (argument == "N:FILE") {
        return "5:a.png";
    }
    if (argument == "N") {
        // Must lie within the range of each option that takes N; --scale, for one, accepts 1 to
        // 16.
        return "2";
    }
    if (argument == "period|max") {
        return "max";
    }
    if (argument == "on|off") {
        return "off";
    }
    // Suits free text such as a file or folder name. A new option with stricter values needs its
    // own branch above, or every_listed_option_is_read fails.
    return "x";
}

TEST(options, every_listed_option_is_read) {
    for (const host::option_entry& e : host::option_list()) {
        SCOPED_TRACE(std::string(e.name));
        std::string word(e.name);
        if (!e.argument.empty()) {
            word += "=" + sample_value(e.argument);
        }
        auto r = parse({word.c_str()});
        // Compared with error rather than run, because an option such as --help is read correctly
        // and yet has an outcome of its own.
        EXPECT_NE(r.outcome, host::parse_outcome::error) << r.error;
    }
}

TEST(options, help_leaves_the_window_out_of_a_build_without_one) {
    host::help_details details;
    details.window = false;
    std::string text = host::usage("orbit", details);
    for (const host::option_entry& e : host::option_list()) {
        // The line break in front ties the match to the start of a line, so a name mentioned
        // within another option's description does not count as shown. The comparison works both
        // ways: it fails if a window option stays or if another one is lost.
        bool shown = text.find("\n  " + std::string(e.name)) != std::string::npos;
        EXPECT_EQ(shown, !e.window_only) << e.name;
    }
    EXPECT_EQ(text.find("In the window"), std::string::npos);
    EXPECT_NE(host::usage("orbit").find("--fullscreen"), std::string::npos);
}

// --help gives the order in which a file is looked for, every folder
// named; a program that names no files and no folders says nothing of it.
TEST(options, help_names_the_keys_and_the_order_files_are_looked_for_in) {
    struct help_case {
        std::vector<std::string> folders;
        std::string files;
        std::string expected;  // empty: no word of where files are looked for
    };
    const help_case cases[] = {
        {{"/opt/vga3d/share/vga3d", "/src/vga3d/data"},
         "raven.plg and standard.pal",
         "Without --dir, orbit looks for each of its files, raven.plg and standard.pal, in the "
         "current directory, then in /opt/vga3d/share/vga3d, then in /src/vga3d/data; with "
         "--dir, in that folder alone."},
        {{"/opt/app/share/app"},
         "",
         "Without --dir, orbit looks for each file it opens in the current directory, then in "
         "/opt/app/share/app; with --dir, in that folder alone."},
        {{}, "", ""},
    };
    for (const help_case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The braces fill the fields in the order help_details declares them, so reordering that
        // struct changes what is set here.
        host::help_details details{"Keys: Left and Right turn.\n", c.folders, c.files, true};
        std::string text = host::usage("orbit", details);
        // The keys text must appear as a line of its own, so the search is in the unjoined help.
        // The sentence about folders may be wrapped and is looked for in flat(text).
        EXPECT_NE(text.find("\nKeys: Left and Right turn.\n"), std::string::npos) << text;
        // An empty string is found in any text, so this case needs its own check that the sentence
        // is absent.
        if (c.expected.empty()) {
            EXPECT_EQ(text.find("Without --dir"), std::string::npos) << text;
        } else {
            EXPECT_NE(flat(text).find(c.expected), std::string::npos) << text;
        }
    }
}

TEST(options, help_fits_a_terminal_of_80_columns) {
    std::istringstream lines(host::usage("flight"));
    for (std::string line; std::getline(lines, line);) {
        // One less than the width, which keeps the last column free. The size is in bytes, which
        // equals columns as long as the help is plain ASCII.
        EXPECT_LE(line.size(), 79u) << line;
    }
}

// The README's table of host options is the list, row for row.
TEST(options, the_readme_table_is_the_option_list) {
    std::ifstream in(std::string(SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "no README.md in " << SOURCE_DIR;
    std::string table;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // The match is exact: if the README's header row changes, table stays empty and the
        // comparison below fails. The header itself is collected too, since inside is set before
        // the line is added.
        if (line == "| Option | Meaning |") {
            inside = true;
        }
        if (inside && !line.starts_with("|")) {
            break;
        }
        if (inside) {
            table += line + "\n";
        }
    }
    std::string expected = host::option_table_markdown();
    EXPECT_EQ(table, expected) << "README.md's table of host options should be:\n" << expected;
}

}  // namespace
