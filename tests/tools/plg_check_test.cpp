// vga3d-plg check reads a file as the loader does: for every file the
// loader's tests load or refuse, it says the same (loads, or the loader's
// own message) at the line the load stops at; it finds every problem of a
// file, not only the first; and it leaves its files as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/plg_cases.h"
#include "tests/host/run.h"

namespace {

// Runs the tool in a temporary folder made for each test. check() passes its arguments on as they
// are and does not add the "check" command itself, so that tests can leave the command out or
// misspell it.
class plg_check_test : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    test::run_result check(const std::vector<std::string>& args) {
        std::vector<std::string> argv{PLG_TOOL_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::run(argv, dir);
    }
    std::string dir;
};

TEST_F(plg_check_test, it_stops_where_the_loader_stops_with_the_loader_s_message) {
    // The loader's own two case lists joined, so a case added for the loader is tried on the tool
    // as well.
    std::vector<test::plg_case> cases = test::plg_format_cases();
    for (const test::plg_case& c : test::plg_record_cases()) {
        cases.push_back(c);
    }
    for (const test::plg_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_text(dir + "/model.plg", c.text);
        test::run_result r = check({"check", "model.plg"});
        // Problems in a model are the tool's result and go to standard output; standard error
        // stays empty even for a refused file.
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(test::read_text(dir + "/model.plg"), c.text);
        // The two statuses run opposite ways: the loader's 1 means loaded, for which the tool
        // exits with 0, and a refused file makes it exit with 1.
        if (c.status == 1) {
            EXPECT_EQ(r.status, 0);
            EXPECT_NE(r.out.find("model.plg: loads: "), std::string::npos) << r.out;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        // The case's message has one leading character that the tool does not print, and stops
        // short of the file name, which is added here.
        std::string message = c.message.substr(1) + "model.plg";
        std::string stop = "model.plg:" + std::to_string(c.line) + ": the loader stops here: \"" +
                           message + "\"\n";
        // Without this, output shorter than `stop` would make the unsigned subtraction below wrap.
        ASSERT_GE(r.out.size(), stop.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - stop.size()), stop) << r.out;
        // The first line printed must name the line the loader stops at, so no problem may be
        // reported ahead of it.
        EXPECT_EQ(r.out.rfind("model.plg:" + std::to_string(c.line) + ": ", 0), 0u) << r.out;
    }
}

TEST_F(plg_check_test, it_names_every_line_that_does_not_fit_the_record) {
    // Both counts are over the limits, yet the tool must still read 26 vertices and 17 polygons,
    // or the line numbers expected below would not fit.
    std::string text = "big 26 17\n";
    for (int i = 0; i < 26; ++i) {
        text += std::to_string(i) + " 0 1  # vertex\n";
    }
    text += "1 3 0 1 2\n";      // 28: fine
    text += "1 5 0 1 2 3 4\n";  // 29: five points
    text += "1 3 0 1 26\n";     // 30: no vertex 26
    text += "1 4 0 1\n";        // 31: two of four
    text += "1 0 1 2\n";        // 32: no count
    text += "1\n";              // 33: no count at all
    text += "1 -2 1 2\n";       // 34: a negative count
    for (int k = 7; k < 17; ++k) {
        text += "1 3 2 1 0\n";
    }
    text += "x 9 9\n";  // 45: after the last polygon
    test::write_text(dir + "/big.plg", text);
    test::run_result r = check({"check", "big.plg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "big.plg:1: 26 vertices, more than the 24 an object holds\n"
              "big.plg:1: 17 polygons, more than the 16 an object holds\n"
              "big.plg:29: polygon 1: 5 vertices, more than the 4 a polygon holds\n"
              "big.plg:30: polygon 2: vertex 26 is none of the object's vertices 0 to 25\n"
              "big.plg:31: polygon 3: 2 of its 4 vertex indices\n"
              "big.plg:32: polygon 4: its vertex count is 0 or no number\n"
              "big.plg:33: polygon 5 needs a colour, a vertex count and its vertex indices\n"
              "big.plg:34: polygon 6: a negative vertex count, -2\n"
              "big.plg:45: note: the loader reads nothing after the last polygon, from here on\n"
              "big.plg:1: the loader stops here: \"Error with PLG file (more than 24 vertices) "
              "big.plg\"\n");
}

TEST_F(plg_check_test, bad_arguments_and_unreadable_files_end_with_2) {
    test::write_text(dir + "/good.plg", "empty 0 0\n");
    std::system(("mkdir '" + dir + "/folder.plg'").c_str());
    struct bad_case {
        std::vector<std::string> args;
        std::string message;  // the first line on standard error
    };
    // The last case pairs a good file with a missing one: a single unreadable file is enough for
    // status 2.
    const bad_case cases[] = {
        {{}, "vga3d-plg: expects a command: check FILE..."},
        {{"chek", "good.plg"}, "vga3d-plg: unknown command 'chek'; the command is check"},
        {{"check"}, "vga3d-plg: check expects one or more PLG files"},
        {{"check", "none.plg"}, "vga3d-plg: cannot read none.plg: No such file or directory"},
        {{"check", "folder.plg"}, "vga3d-plg: folder.plg is a folder, not a PLG file"},
        {{"check", "good.plg", "none.plg"},
         "vga3d-plg: cannot read none.plg: No such file or directory"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.message);
        test::run_result r = check(c.args);
        EXPECT_EQ(r.status, 2);
        // Only the first line is compared, whatever follows it on standard error.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    }
    // Help that was asked for is a success and goes to standard output, unlike the missing command
    // above.
    test::run_result help = check({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vga3d-plg check FILE...\n", 0), 0u);
    EXPECT_EQ(test::read_text(dir + "/good.plg"), "empty 0 0\n");
}

}  // namespace
