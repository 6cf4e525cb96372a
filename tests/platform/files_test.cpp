// The program's files as its DOS finds them: the current directory first,
// then the folders the host appended, for files read by a relative name
// only; each name found nowhere noted once for the host.

#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/graphics/temp_dir.h"

namespace {

// Each test runs with the temporary folder's "here" as its current directory, so relative names
// resolve there first and the sibling folders are reached only once appended.
class files_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        before = std::filesystem::current_path();
        std::filesystem::create_directories(dir.file("here"));
        std::filesystem::current_path(dir.file("here"));
    }
    void TearDown() override {
        // The current directory belongs to the whole process, so a test that left it changed would
        // affect those run after it.
        std::filesystem::current_path(before);
        pc::power_on();
    }
    // The path is relative to the temporary folder, not to "here". The stream is a temporary,
    // closed at the end of the statement, so the text is in the file before anything opens it.
    void put(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(path)).parent_path());
        std::ofstream(dir.file(path)) << text;
    }
    // The first line of the file as open_file finds it, or "none".
    static std::string opened(const std::string& name, const char* mode) {
        std::FILE* file = open_file(name.c_str(), mode);
        if (file == nullptr) {
            return "none";
        }
        char line[32] = "";
        // Nothing can be read from an empty file or from one opened for appending; both give an
        // empty string, distinct from "none".
        if (std::fgets(line, sizeof line, file) == nullptr) {
            line[0] = '\0';
        }
        std::fclose(file);
        return line;
    }
    temp_dir dir;
    std::filesystem::path before;
};

TEST_F(files_test, a_file_read_by_name_is_taken_from_the_first_folder_that_holds_it) {
    put("here/a", "here");
    put("one/a", "one");
    put("one/c", "one");
    put("two/b", "two");
    put("two/c", "two");
    put("one/sub/f", "sub");
    put("one/e", "e");
    pc::append_file_folders({dir.file("one"), dir.file("two")});
    struct open_case {
        std::string name;
        const char* mode;
        std::string expected;
    };
    // The order matters for "e": "r+" must find nothing before "a" creates here/e. "c" is in both
    // folders and comes from the first appended.
    const open_case cases[] = {
        {"a", "r", "here"},           {"b", "r", "two"},  {"c", "rb", "one"},
        {"sub/f", "r", "sub"},        {"d", "r", "none"}, {"d", "rb", "none"},
        {"e", "r+", "none"},          {"e", "a", ""},     {dir.file("one/e"), "r", "e"},
        {dir.file("d"), "r", "none"},
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.mode);
        EXPECT_EQ(opened(c.name, c.mode), c.expected);
    }
    // Written files go into the current directory, never into a folder.
    EXPECT_TRUE(std::filesystem::exists(dir.file("here/e")));
    EXPECT_EQ(opened(dir.file("one/e"), "r"), "e");
    // "d" was missed twice but is listed once; neither the failed "r+" on "e" nor the missing
    // absolute path is listed.
    EXPECT_EQ(pc::take_missing_files(), (std::vector<std::string>{"d"}));
    // Taking the list empties it, yet "d" stays known as reported, so only "g" is new next time.
    EXPECT_EQ(opened("d", "r"), "none");
    EXPECT_EQ(opened("g", "r"), "none");
    EXPECT_EQ(pc::take_missing_files(), (std::vector<std::string>{"g"}));
    EXPECT_TRUE(pc::take_missing_files().empty());
}

TEST_F(files_test, power_on_forgets_the_folders_and_the_missing_names) {
    put("one/b", "one");
    pc::append_file_folders({dir.file("one")});
    EXPECT_EQ(opened("b", "r"), "one");
    EXPECT_EQ(opened("d", "r"), "none");
    pc::power_on();
    EXPECT_TRUE(pc::take_missing_files().empty());
    // The same name was found in "one" before the power-on, so missing it now shows that the
    // folder was dropped.
    EXPECT_EQ(opened("b", "r"), "none");
    EXPECT_EQ(pc::take_missing_files(), (std::vector<std::string>{"b"}));
}

}  // namespace
