// The programs under hostile input, as a careful user tries them: endless
// and huge files, control characters, devices where files are expected.
// Each case ends promptly with a clear message and loses no file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/script/script.h"
#include "tests/host/run.h"

namespace {

// The project's own data folder. Runs of ORBIT_PATH get it as --dir, and the last test links to
// files in it, so nothing here may write below it.
const std::string data_dir = std::string(SOURCE_DIR) + "/data";

// Gives each test a fresh temporary folder, which is also the folder the programs are run in.
// Options can therefore use bare names such as "same.out", while expected messages use path()
// where the program prints the full path.
class hostile_input : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    // Only dir reaches the shell, between single quotes, so it must not contain a quote itself.
    // The hostile file names that tests create inside it are removed by the recursion and are not
    // parsed by the shell.
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // Tests compare this with lists written in alphabetical order, such as {"keys.txt", "node"}. A
    // file added to a test has to be placed in that order in the expected list.
    std::vector<std::string> names() const { return test::names_in(dir); }

    std::string dir;
};

struct refused_case {
    const char* what;
    // Added after the program's path and --headless, so a case lists only what is particular to
    // it.
    std::vector<std::string> options;
    std::string message;  // the whole of standard error
};

// Refused before the program starts: exit 2, nothing on standard output.
void expect_refused(const std::string& dir, const std::vector<refused_case>& cases) {
    // The checks are EXPECT, not ASSERT, so one wrong case does not hide the cases after it.
    // SCOPED_TRACE puts the case's name on each failure.
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv{PROBE_PATH, "--headless"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        auto r = test::run(argv, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Compares the whole text, so an extra warning or a second message fails the case as
        // surely as a wrong one.
        EXPECT_EQ(r.err, c.message);
    }
}

TEST_F(hostile_input, scripts_too_large_or_with_hostile_lines_are_refused_before_the_run) {
    // One byte more than the limit, all of it blank lines, so only the size can be the reason for
    // refusal.
    test::write_text(path("large.txt"), std::string(host::max_script_bytes + 1, '\n'));
    test::write_text(path("largest.txt"),
                     std::string(host::max_script_bytes - 12, '\n') + "0 tap esc\n");
    test::write_text(path("escapes.txt"), "0 tap \x1b[31mred\x1b[0m\n");
    // The length is given because a string built from the bare literal would end at the null byte.
    // "0 tap a" is 7 bytes, and the null, the b and the line end make 10.
    test::write_text(path("null.txt"), std::string("0 tap a\0b\n", 10));
    // Far over the limit on bytes, so this file is refused for its size before its one long line
    // is looked at.
    test::write_text(path("huge.txt"), "0 tap " + std::string(10'000'000, 'k') + "\n");
    // Small enough to pass the limit on bytes, so this one reaches the limit on the length of a
    // line. Together with huge.txt it shows that the two limits are separate and that the size is
    // judged first.
    test::write_text(path("long.txt"), "0 tap " + std::string(100'000, 'k') + "\n");
    const std::string too_large =
        ": too large (more than " + std::to_string(host::max_script_bytes) + " bytes)\n";
    // /dev/zero has no end and reports no useful size, so the limit has to be applied to the bytes
    // as they are read. Reading the whole input first would not return.
    expect_refused(
        dir, {
                 {"endless", {"--script", "/dev/zero"}, "probe: /dev/zero" + too_large},
                 {"one byte too large", {"--script", "large.txt"}, "probe: large.txt" + too_large},
                 {"terminal escapes",
                  {"--script", "escapes.txt"},
                  "probe: escapes.txt:1: unknown key '\\x1B[31mred\\x1B[0m'; expected " +
                      std::string(host::key_name_examples) + "\n"},
                 {"a null byte",
                  {"--script", "null.txt"},
                  "probe: null.txt:1: unknown key 'a\\x00b'; expected " +
                      std::string(host::key_name_examples) + "\n"},
                 {"a 10 MB key name", {"--script", "huge.txt"}, "probe: huge.txt" + too_large},
                 {"a file name with terminal escapes",
                  {"--script", "\x1b]0;owned\x07.txt"},
                  "probe: --script expects a readable file; cannot read \\x1B]0;owned\\x07.txt: "
                  "No such file or directory\nTry 'probe --help' for the options.\n"},
                 {"a 100 kB key name",
                  {"--script", "long.txt"},
                  "probe: long.txt:1: line too long (more than " +
                      std::to_string(host::max_script_line) + " characters)\n"},
             });
    // The counterpart of the refusals: a big file within the limit still runs. Its blank lines are
    // passed over and the key on frame 0 ends the run, which counts as one frame.
    auto r = test::run({PROBE_PATH, "--headless", "--script", "largest.txt"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "key 01\nheld: 01\nframes 1\n");
}

TEST_F(hostile_input, empty_values_and_a_dir_that_is_no_folder_are_refused_alike) {
    test::write_text(path("ok.script"), "0 tap esc\n");
    // The hint that closes each of these messages. Keeping it in one place makes the cases differ
    // only in the reason given.
    const std::string again = "Try 'probe --help' for the options.\n";
    const std::string dir_expected = "probe: --dir expects a directory\n" + again;
    const std::string script_expected = "probe: --script expects a script file\n" + again;
    const std::string record_expected = "probe: --record expects a GIF file to write\n" + again;
    // An empty value can come as an argument of its own or after the equals sign. Both spellings
    // must reach the same check, so each pair shares one expected message.
    expect_refused(dir,
                   {
                       {"--dir ''", {"--dir", ""}, dir_expected},
                       {"--dir=", {"--dir="}, dir_expected},
                       {"--script ''", {"--script", ""}, script_expected},
                       {"--script=", {"--script="}, script_expected},
                       {"--record ''", {"--record", ""}, record_expected},
                       {"--record=", {"--record="}, record_expected},
                       {"--dir at a file",
                        {"--dir", "ok.script"},
                        "probe: --dir expects a directory; ok.script is a file, not a "
                        "folder\n" +
                            again},
                       {"--dir at a device",
                        {"--dir", "/dev/null"},
                        "probe: --dir expects a directory; /dev/null is not a folder\n" + again},
                   });
}

// A device or a FIFO where a file is to be written is refused before the
// run, and left as it was. The device is the kind /dev/full is (1, 7),
// made here, so that a write to it would fail.
TEST_F(hostile_input, targets_that_are_no_regular_file_are_refused_and_kept) {
    struct target {
        const char* what;
        mode_t type;
    };
    // The FIFO matters for more than its type: opening one for writing blocks until a reader
    // comes, so a program that opened it before checking would hang here.
    const target targets[] = {{"a character device", S_IFCHR}, {"a FIFO", S_IFIFO}};
    for (const target& t : targets) {
        SCOPED_TRACE(t.what);
        std::string node = path("node");
        // The device number counts only for a device node, so the FIFO passes 0. Both nodes use
        // the same name, which is why each round removes its node at the end.
        if (mknod(node.c_str(), t.type | 0666, t.type == S_IFCHR ? makedev(1, 7) : 0) != 0) {
            // Making a device node needs a privilege that a plain user or a container may lack,
            // while a FIFO needs none. Going on to the next target keeps the FIFO case running in
            // such places.
            if (errno == EPERM) {
                std::printf("[  SKIPPED ] mknod is not permitted here: %s\n", t.what);
                continue;
            }
            FAIL() << "mknod: " << std::strerror(errno);
        }
        // The script names the node as a screenshot target, so the check must cover outputs asked
        // for inside a script as well as those on the command line.
        test::write_text(path("keys.txt"), "3 screenshot node\n5 tap esc\n");
        const std::string why = node + ": it is not a regular file (a device, a FIFO or a socket)";
        expect_refused(
            dir, {
                     {"--screenshot",
                      {"--screenshot", "3:node"},
                      "probe: cannot save the screenshot " + why +
                          "\nTry 'probe --help' for the options.\n"},
                     {"a script's screenshot",
                      {"--script", "keys.txt"},
                      "probe: cannot save the screenshot " + why +
                          "\nTry 'probe --help' for the options.\n"},
                     {"--record",
                      {"--record", "node"},
                      "probe: cannot record to " + why + "\nTry 'probe --help' for the options.\n"},
                 });
        // lstat describes the node itself and does not follow a link, so a node replaced by a link
        // or by a regular file would show. The mask drops the permission bits, which the umask may
        // have changed.
        struct stat s {};
        ASSERT_EQ(lstat(node.c_str(), &s), 0);
        EXPECT_EQ(s.st_mode & S_IFMT, t.type);
        // The exact list also shows that no temporary file was left beside the node.
        EXPECT_EQ(names(), (std::vector<std::string>{"keys.txt", "node"}));
        unlink(node.c_str());
    }
}

// Two outputs that are one file (by the same name, another spelling of it,
// a link or a hard link), or an output that is the script read, are
// refused before the run, naming both; no file is touched.
TEST_F(hostile_input, two_outputs_naming_one_file_are_refused_before_the_run) {
    test::write_text(path("keys.txt"), "3 screenshot s.png\n5 tap esc\n");
    test::write_text(path("a.png"), "a\n");
    // A hard link has a different path but the same inode, so comparing paths alone would not find
    // this clash.
    ASSERT_EQ(link(path("a.png").c_str(), path("hard.png").c_str()), 0);
    // The link dangles, as real.gif does not exist. The clash with real.gif can thus be found only
    // by following the link's text, since there is no inode yet to compare.
    ASSERT_EQ(symlink("real.gif", path("link.gif").c_str()), 0);
    // The folder has to exist for "./sub/../x.gif" to resolve to x.gif.
    ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
    // Taken after the setup, so the comparison at the end shows only what the programs added or
    // removed.
    const std::vector<std::string> before = names();
    // Builds the expected message. The order of the two names is the program's, not that of the
    // command line: with --record x.gif given first, the message still starts with --screenshot
    // 10:x.gif. The file is the resolved one, so link.gif is reported as real.gif.
    auto same = [&](const std::string& first, const std::string& second, const std::string& file) {
        return "probe: " + first + " and " + second + " name the same file, " + path(file) +
               "; each needs a file of its own\nTry 'probe --help' for the options.\n";
    };
    expect_refused(dir,
                   {
                       {"--record and --record-input",
                        {"--record", "same.out", "--record-input", "same.out"},
                        same("--record", "--record-input", "same.out")},
                       {"--record and a --screenshot",
                        {"--record", "x.gif", "--screenshot", "10:x.gif"},
                        same("--screenshot 10:x.gif", "--record", "x.gif")},
                       {"two --screenshots",
                        {"--screenshot", "5:b.png", "--screenshot", "9:b.png"},
                        same("--screenshot 5:b.png", "--screenshot 9:b.png", "b.png")},
                       {"the script's screenshot and --record",
                        {"--script", "keys.txt", "--record", "s.png"},
                        same("the script's screenshot at 3", "--record", "s.png")},
                       {"another spelling",
                        {"--record", "./sub/../x.gif", "--record-input", "x.gif"},
                        same("--record", "--record-input", "x.gif")},
                       {"a symbolic link and where it points",
                        {"--record", "link.gif", "--screenshot", "3:real.gif"},
                        same("--screenshot 3:real.gif", "--record", "real.gif")},
                       {"a hard link",
                        {"--screenshot", "3:a.png", "--screenshot", "4:hard.png"},
                        same("--screenshot 3:a.png", "--screenshot 4:hard.png", "hard.png")},
                       {"--record-input over the script",
                        {"--script", "keys.txt", "--record-input", "./keys.txt"},
                        "probe: --record-input names the script read, " + path("keys.txt") +
                            "; each output needs a file of its own\nTry 'probe --help' for the "
                            "options.\n"},
                   });
    EXPECT_EQ(names(), before);
    // hard.png shares its content with a.png, so this one read covers both names.
    EXPECT_EQ(test::read_text(path("a.png")), "a\n");
}

// An output at a symbolic link is written where the link points, whether
// or not a file is there yet, through a chain of links too, and the links
// stay; a loop of links is refused before the run and left as it was.
TEST_F(hostile_input, an_output_at_a_link_is_written_where_it_points) {
    struct output {
        const char* option;
        // Turns a file name into the option's value, as --screenshot needs a frame before it:
        // "out" becomes "2:out". The lambdas below capture nothing, which is what lets them
        // convert to a plain function pointer.
        std::string (*value)(const std::string& name);
        // The first bytes of each format, enough to tell that this output, and not some other
        // text, arrived at the link's target.
        std::string start;  // what the file written begins with
    };
    const output outputs[] = {
        {"--record", [](const std::string& n) { return n; }, "GIF89a"},
        {"--screenshot", [](const std::string& n) { return "2:" + n; }, "\x89PNG"},
        {"--record-input", [](const std::string& n) { return n; }, "# probe"},
    };
    // The links into this folder need it to be there; only the file at their end may be missing.
    ASSERT_EQ(mkdir(path("elsewhere").c_str(), 0755), 0);
    for (const output& o : outputs) {
        SCOPED_TRACE(o.option);
        struct link_case {
            const char* what;
            // The target is stored in the link as written. A relative one is resolved from the
            // folder that holds the link, and path("elsewhere/far") makes one link of the chain
            // absolute, so both kinds are followed.
            std::vector<std::pair<std::string, std::string>> links;  // name, where it points
            std::string written;  // the file written, or empty: refused as a loop
        } cases[] = {
            {"a dangling link", {{"out", "real"}}, "real"},
            {"a link to a file there", {{"out", "there"}}, "there"},
            {"a chain, dangling at its end",
             {{"out", "next"}, {"next", path("elsewhere/far")}},
             "elsewhere/far"},
            {"a link into a folder", {{"out", "elsewhere/../elsewhere/near"}}, "elsewhere/near"},
            {"a loop of two", {{"out", "back"}, {"back", "out"}}, ""},
            {"a link to itself", {{"out", "out"}}, ""},
        };
        for (const link_case& c : cases) {
            SCOPED_TRACE(c.what);
            // Written anew each round, because the case that links to it replaces its text with
            // the output.
            test::write_text(path("there"), "the user's own file\n");
            for (const auto& [name, to] : c.links) {
                ASSERT_EQ(symlink(to.c_str(), path(name).c_str()), 0);
            }
            // Three frames are just enough for the screenshot at frame 2, counting from 0.
            auto r = test::run(
                {PROBE_PATH, "--headless", "--frames", "3", o.option, o.value("out")}, dir);
            struct stat s {};
            // lstat looks at the link itself. A program that renamed its finished file onto "out"
            // would leave a regular file there, and the S_ISLNK check would fail.
            EXPECT_EQ(lstat(path("out").c_str(), &s), 0);
            EXPECT_TRUE(S_ISLNK(s.st_mode));
            if (c.written.empty()) {
                EXPECT_EQ(r.status, 2);
                EXPECT_NE(r.err.find(path("out") + ": it is a loop of symbolic links\n"),
                          std::string::npos)
                    << r.err;
            } else {
                EXPECT_EQ(r.status, 0) << r.err;
                // rfind with position 0 tries a match only at the start, so the result is 0
                // exactly when the file begins with these bytes.
                EXPECT_EQ(test::read_text(path(c.written)).rfind(o.start, 0), 0u);
            }
            std::vector<std::string> left = test::names_in(dir);
            for (const auto& [name, to] : c.links) {
                // unlink removes a link and leaves its target, so the files written are removed by
                // name afterwards.
                unlink(path(name).c_str());
            }
            // Most of these files are absent in a given round, and then unlink just fails. The
            // results are ignored on purpose; what matters is that the next case finds its link
            // dangling again.
            unlink(path("real").c_str());
            unlink(path("elsewhere/far").c_str());
            unlink(path("elsewhere/near").c_str());
            for (const std::string& name : left) {
                // A leading dot is how a leftover temporary file is recognised here, so a file
                // this test makes in the folder must not start with one.
                EXPECT_NE(name.front(), '.') << "a temporary file is left: " << name;
            }
        }
    }
}

// A write that fails (here past a limit on the size of files written, as a
// full disk fails it) leaves the user's file as it was and no temporary
// file; one that succeeds replaces it whole.
TEST_F(hostile_input, a_failed_write_keeps_the_file_it_would_have_replaced) {
    const std::string kept = "the user's own file\n";
    test::write_text(path("keys.txt"), "5 tap esc\n");
    struct write_case {
        const char* what;
        std::vector<std::string> options;
        std::string file;
        // Looked for within standard error, not compared with the whole of it as in refused_case.
        std::string message;
    } cases[] = {
        {"a screenshot",
         {"--screenshot", "3:shot.png"},
         "shot.png",
         "probe: could not save the screenshot " + path("shot.png") + ": File too large"},
        {"a recording",
         {"--record", "run.gif"},
         "run.gif",
         "probe: the recording " + path("run.gif") + " is incomplete: File too large"},
    };
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_text(path(c.file), kept);
        // SIGXFSZ ignored, the write fails with EFBIG instead.
        std::string command = "trap '' XFSZ; exec prlimit --fsize=600 \"$@\"";
        // The word "sh" after the command becomes $0, and what follows becomes "$@", the command
        // line that prlimit starts. An ignored signal stays ignored across exec, so the trap set
        // in the shell still holds in the program. Without it, SIGXFSZ would kill the program at
        // byte 600 before it could report anything.
        std::vector<std::string> argv{"/bin/sh",  "-c",         command,    "sh",
                                      PROBE_PATH, "--headless", "--script", "keys.txt"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        auto r = test::run(argv, dir);
        // A failure during the run exits with 1, unlike the 2 of options refused before it.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(test::read_text(path(c.file)), kept);
        EXPECT_EQ(names(), (std::vector<std::string>{"keys.txt", c.file}));

        // The same options without the limit, over the same kept file, show that the name can be
        // written and that the limit alone made the first run fail.
        std::vector<std::string> unlimited{PROBE_PATH, "--headless", "--script", "keys.txt"};
        unlimited.insert(unlimited.end(), c.options.begin(), c.options.end());
        r = test::run(unlimited, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        // More than 600 bytes proves that the limited run had to hit its limit. Were the output to
        // shrink below that, the first half would test nothing.
        EXPECT_GT(test::read_text(path(c.file)).size(), 600u);
        EXPECT_EQ(names(), (std::vector<std::string>{"keys.txt", c.file}));
        // The next case expects only keys.txt and its own file in the folder.
        unlink(path(c.file).c_str());
    }
}

// Text that would steer a terminal or flood it, as it is given and as a
// message must show it.
struct hostile_text {
    const char* what;
    std::string text;
    std::string shown;  // empty: too long to be shown whole
};

const hostile_text hostile_texts[] = {
    {"terminal escapes", "\x1b]0;PWNED\x07\x1b[2J", "\\x1B]0;PWNED\\x07\\x1B[2J"},
    {"a right-to-left override and an isolate", "\xe2\x80\xaegnp\xe2\x81\xa6",
     "\\u{202E}gnp\\u{2066}"},
    {"bytes that are no UTF-8", "\xff\xc3(", "\\xFF\\xC3("},
    {"a name of 3000 bytes", std::string(3000, 'n'), ""},
};

// Standard error holds no control character but its line ends, no control
// of the text's direction, and no line longer than our words around a few
// shown pieces.
void expect_safe(const std::string& err) {
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < err.size(); ++i) {
        // Where plain char is signed, a byte from 0x80 up would be negative and so less than 0x20,
        // and ordinary UTF-8 would be taken for a control character.
        auto byte = static_cast<unsigned char>(err[i]);
        if (byte == '\n') {
            // Counts the characters before the line end: with line_start at 10 and the end at 50,
            // the length is 40.
            EXPECT_LE(i - line_start, 400u) << err.substr(line_start, 200);
            line_start = i + 1;
        } else {
            // A tab fails here too. ASSERT leaves only this helper, so the calling test goes on
            // with its next case.
            ASSERT_FALSE(byte < 0x20 || byte == 0x7f) << "byte " << int{byte} << " in " << err;
        }
    }
    // Direction controls are made of bytes from 0x80 up, which the loop above lets through, so
    // they are looked for as whole sequences: U+202E and U+2066, the two in hostile_texts.
    for (const char* direction : {"\xe2\x80\xae", "\xe2\x81\xa6"}) {
        EXPECT_EQ(err.find(direction), std::string::npos) << err;
    }
}

// Every option that takes a value, and every message that names a file, with
// each hostile text in it: the message shows the text escaped and cut short.
TEST_F(hostile_input, outside_text_in_every_option_and_file_message_is_shown_escaped) {
    struct message_case {
        // Compared with the names in host::option_list(), so it must be spelled as there. It is
        // empty for text that belongs to no option.
        const char* option;  // the option the text is given in
        const char* what;
        // The options, from the text; "data" marks where the data folder goes.
        std::vector<std::string> (*options)(const std::string& t);
        int status;  // for the short texts; a name too long fails its own way
    };
    const message_case cases[] = {
        {"--script", "cannot read",
         [](auto& t) {
             return std::vector<std::string>{"--script", "no" + t + "dir/x"};
         },
         2},
        {"--script", "a bad line in a named script",
         [](auto& t) {
             return std::vector<std::string>{"--script", "s" + t};
         },
         2},
        {"--record-input", "there is no directory",
         [](auto& t) {
             return std::vector<std::string>{"--record-input", "no" + t + "dir/x"};
         },
         2},
        {"--screenshot", "there is no directory",
         [](auto& t) {
             return std::vector<std::string>{"--screenshot", "5:no" + t + "dir/x.png"};
         },
         2},
        {"--screenshot", "not N:FILE",
         [](auto& t) {
             return std::vector<std::string>{"--screenshot", t};
         },
         2},
        {"--screenshot", "never taken",
         [](auto& t) {
             return std::vector<std::string>{"--screenshot", "1000:" + t + ".png", "--frames", "2"};
         },
         1},
        {"--record", "there is no directory",
         [](auto& t) {
             return std::vector<std::string>{"--record", "no" + t + "dir/x.gif"};
         },
         2},
        {"--record", "recorded",
         [](auto& t) {
             return std::vector<std::string>{"--record", t + ".gif", "--frames", "2"};
         },
         0},
        {"--frames", "not a number",
         [](auto& t) {
             return std::vector<std::string>{"--frames", t};
         },
         2},
        {"--speed", "not a speed",
         [](auto& t) {
             return std::vector<std::string>{"--speed", t};
         },
         2},
        {"--scale", "not a scale",
         [](auto& t) {
             return std::vector<std::string>{"--scale", t};
         },
         2},
        {"--aspect", "neither on nor off",
         [](auto& t) {
             return std::vector<std::string>{"--aspect", t};
         },
         2},
        {"--dir", "none there",
         [](auto& t) {
             return std::vector<std::string>{"--dir", "no" + t};
         },
         2},
        {"--dir", "without the data files",
         [](auto& t) {
             return std::vector<std::string>{"--dir", "d" + t, "--frames", "2"};
         },
         0},
        {"", "an unknown option", [](auto& t) { return std::vector<std::string>{"--" + t}; }, 2},
        {"", "an unexpected argument", [](auto& t) { return std::vector<std::string>{t}; }, 2},
    };
    // Counts the cases for each option, so that the loop below can fail when an option that takes
    // a value has none. Adding such an option to the program therefore calls for a new case here.
    std::map<std::string, int> cases_of;
    for (const message_case& c : cases) {
        ++cases_of[c.option];
    }
    for (const host::option_entry& e : host::option_list()) {
        if (!e.argument.empty()) {
            // Looking up a name that is not in the map adds it with 0, so an option without a case
            // is reported like any other wrong count.
            EXPECT_GT(cases_of[std::string(e.name)], 0) << e.name << " has no hostile case";
        }
    }
    for (const hostile_text& h : hostile_texts) {
        SCOPED_TRACE(h.what);
        // Makes the folder for the "without the data files" case. The result is ignored because a
        // name of 3000 bytes is longer than Linux allows, so that round has no such folder.
        mkdir(path("d" + h.text).c_str(), 0755);
        // The text is both in the script's name and in its bad key, so one message has to escape
        // it in two places.
        test::write_text(path("s" + h.text), "1 tap " + h.text + "\n");
        for (const message_case& c : cases) {
            SCOPED_TRACE(std::string(c.option) + ": " + c.what);
            std::vector<std::string> argv{ORBIT_PATH, "--headless"};
            std::vector<std::string> options = c.options(h.text);
            // The other cases get the real data folder, so a complaint about missing data cannot
            // mix with the message under test.
            if (std::string(c.option) != "--dir") {
                argv.insert(argv.end(), {"--dir", data_dir});
            }
            argv.insert(argv.end(), options.begin(), options.end());
            auto r = test::run(argv, dir);
            expect_safe(r.err);
            if (!h.shown.empty()) {
                EXPECT_EQ(r.status, c.status) << r.err;
                // Also holds for the cases that exit with 0: a recording that succeeds, or a
                // folder without data, must name the file or folder in escaped form.
                EXPECT_NE(r.err.find(h.shown), std::string::npos) << r.err;
            } else {
                // Forty letters show that the name is still recognisable, and the dots that it was
                // cut. Its exit status is not compared, as the length can cause a different error
                // from the one the case is about.
                EXPECT_NE(r.err.find(std::string(40, 'n')), std::string::npos) << r.err;
                EXPECT_NE(r.err.find("..."), std::string::npos) << r.err;
            }
        }
    }
}

enum class output_end { device, closed_pipe };

// Runs `argv` in `dir` with standard output into the device `device`, or
// into a pipe whose reader has gone with SIGPIPE ignored.
test::run_result run_into(const std::vector<std::string>& argv, const std::string& dir,
                          output_end end, const std::string& device) {
    // The lambda changes descriptor 1 and may end its process, so it has to run in the child,
    // before the program takes over.
    test::process p = test::start_with(argv, dir, [&] {
        int out = -1;
        if (end == output_end::device) {
            out = open(device.c_str(), O_WRONLY);
        } else if (int ends[2]; pipe(ends) == 0) {
            // With the only read end closed, the first write to the pipe fails with EPIPE.
            close(ends[0]);
            out = ends[1];
            // By default SIGPIPE would kill the program at that write. Ignored, and staying so
            // across exec, it lets the write return an error that the program can report.
            signal(SIGPIPE, SIG_IGN);
        }
        if (out < 0) {
            // Reached when open or pipe failed. _exit skips the exit handlers and buffers copied
            // from the test process, and 127 cannot be mistaken for the expected status of 1.
            _exit(127);
        }
        dup2(out, 1);
    });
    return test::finish(p);
}

// Output that cannot be written is reported once and fails the run, which
// is itself not cut short: the screenshot after the failed output is
// still taken.
TEST_F(hostile_input, a_write_error_on_standard_output_is_reported_and_fails_the_run) {
    std::string device = path("full");
    // Without the privilege to make a device only the device cases are skipped; the closed-pipe
    // cases need none and still run.
    bool have_device = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    if (!have_device) {
        std::printf("[  SKIPPED ] mknod is not permitted here: the full-device cases\n");
    }
    test::write_text(path("keys.txt"), "20 screenshot shot.png\n30 tap esc\n");
    const std::vector<std::string> run{ORBIT_PATH, "--headless", "--script",
                                       "keys.txt", "--dir",      data_dir};
    const std::vector<std::string> help{ORBIT_PATH, "--help"};
    struct output_case {
        const char* what;
        output_end end;
        std::vector<std::string> argv;
        const char* reason;
    } cases[] = {
        {"a run into a full device", output_end::device, run, "No space left on device"},
        {"--help into a full device", output_end::device, help, "No space left on device"},
        {"a run into a closed pipe", output_end::closed_pipe, run, "Broken pipe"},
        {"--help into a closed pipe", output_end::closed_pipe, help, "Broken pipe"},
    };
    for (const output_case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.end == output_end::device && !have_device) {
            continue;
        }
        auto r = run_into(c.argv, dir, c.end, device);
        EXPECT_EQ(r.status, 1);
        // Comparing the whole of standard error shows that the error is reported once, not for
        // each failed write.
        EXPECT_EQ(r.err, std::string("orbit: write error on standard output: ") + c.reason + "\n");
        // Only the runs with a script take a screenshot; --help ends without one. The file is
        // removed so that the later run has to make it again.
        if (c.argv == run) {
            EXPECT_TRUE(test::file_exists(path("shot.png")));
            unlink(path("shot.png").c_str());
        }
    }
}

// The data files as endless or overlong input: the program says the model
// is bad, as for any bad file, and goes on; the palette reads as far as it
// can. Neither spins.
TEST_F(hostile_input, endless_and_overlong_data_files_end_as_bad_files) {
    const std::string model = "/raven.plg";
    const std::string palette = "/standard.pal";
    struct data_case {
        const char* what;
        std::string model_text;  // empty: /dev/zero; "real": ours
        bool palette_endless;
    } cases[] = {
        {"a model that is /dev/zero", "", false},
        {"a model of endless blank lines", std::string(50'000'000, '\n'), false},
        {"a model whose vertex line never ends", "raven 1 0\n" + std::string(50'000'000, '1'),
         false},
        {"a palette that is /dev/zero", "real", true},
    };
    for (const data_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder apart from dir, because it stands in for the data folder while keys.txt stays
        // in the working folder.
        std::string data = test::make_temp_dir();
        bool real = c.model_text == "real";
        if (c.model_text.empty() || real) {
            // An empty text links the model to the endless device, and "real" links it to the
            // project's own file, so that only the palette is at fault.
            std::string target = real ? data_dir + model : "/dev/zero";
            ASSERT_EQ(symlink(target.c_str(), (data + model).c_str()), 0);
        } else {
            test::write_text(data + model, c.model_text);
        }
        ASSERT_EQ(symlink((c.palette_endless ? "/dev/zero" : data_dir + palette).c_str(),
                          (data + palette).c_str()),
                  0);
        test::write_text(path("keys.txt"), "10 tap esc\n");
        auto r = test::run({ORBIT_PATH, "--headless", "--script", "keys.txt", "--dir", data}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        // True on both sides or false on both: a bad model must be reported at the very start of
        // the output, and the real one must not be.
        EXPECT_EQ(r.out.rfind("\nError with PLG file raven.plg", 0) == 0, !real) << r.out;
        // The key on frame 10 ends the run, and frames 0 to 10 make 11. The count shows that the
        // program ran on to the script's end after the bad file.
        EXPECT_NE(r.out.find("\nTotal frames:  11\n"), std::string::npos) << r.out;
        // rm removes the links themselves and does not follow them, so the project's data files
        // they point to stay.
        std::system(("rm -rf '" + data + "'").c_str());
    }
}

}  // namespace
