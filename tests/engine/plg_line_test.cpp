/*
 * Checks how read_plg_line turns the physical lines of a file into logical ones. The helper
 * logical_lines writes a text to a temporary file and calls the reader until it returns null, so
 * each test compares the whole sequence with a list. A line that is too long, or too many skipped
 * lines in a row, ends the sequence just as the end of the file does.
 */
#include "engine/plg_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every logical line read_plg_line gives for the text, in order.
std::vector<std::string> logical_lines(const std::string& text, int16_t max_length = 80) {
    std::FILE* fp = std::tmpfile();
    // The size is passed explicitly, so null bytes inside the text reach the file too.
    std::fwrite(text.data(), 1, text.size(), fp);
    std::rewind(fp);
    std::vector<std::string> lines;
    char buffer[100];
    // Without any null byte in the buffer, a reader that forgot to terminate its line would give
    // trailing Z characters.
    std::fill(std::begin(buffer), std::end(buffer), 'Z');
    while (char* line = read_plg_line(buffer, max_length, fp)) {
        EXPECT_EQ(line, buffer);
        lines.emplace_back(line);
    }
    std::fclose(fp);
    return lines;
}

using lines = std::vector<std::string>;

TEST(plg_line_test, blanks_and_comments_are_skipped_and_cut) {
    struct example {
        const char* text;
        lines expected;
    };
    const example examples[] = {
        {"  cube 8 6 ; a cube\n", {"cube 8 6 "}},
        {"1.5 -2 3 # first vertex\n", {"1.5 -2 3 "}},
        {"\n\n   \n   ; note\n#\nend\n", {"end"}},
        {"a;b#c\n", {"a"}},
        {"x#y;z\n", {"x"}},
        {"\t\n", {"\t"}},                    // a tab is not a blank here
        {"  \tindented\n", {"\tindented"}},  // and ends the skipping
        {"no newline at the end", {"no newline at the end"}},
        {"dos line\r\n\r\nnext\r\n", {"dos line", "next"}},
        {"", {}},
        {"# only\n; comments\n  \n", {}},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(logical_lines(e.text), e.expected);
    }
}

TEST(plg_line_test, a_physical_line_longer_than_the_buffer_is_a_bad_line) {
    // 79 characters and the terminating null fill the 80 bytes exactly. The line end does not
    // count, so the same line followed by a carriage return and newline still fits.
    const std::string longest(79, 'a');
    struct example {
        std::string text;
        lines expected;
    };
    const example examples[] = {
        {longest + "\nnext\n", {longest, "next"}},
        {longest + "\r\nnext\r\n", {longest, "next"}},
        {longest, {longest}},
        {"first\n" + longest + "b\nnext\n", {"first"}},
        {"first\n" + longest + "\rb\nnext\n", {"first"}},
        {"first\n" + std::string(100000, 'c') + "\nnext\n", {"first"}},
        {std::string(1000, '\0'), {}},  // as /dev/zero reads
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.text.substr(0, 100));
        EXPECT_EQ(logical_lines(e.text), e.expected);
    }
}

TEST(plg_line_test, endless_blank_lines_end_the_reading) {
    auto after_blank_lines = [](int count, const char* blank) {
        std::string text = "first\n";
        for (int i = 0; i < count; ++i) {
            text += blank;
        }
        return logical_lines(text + "last\n");
    };
    for (const char* blank : {"\n", "  ; note\n", "#\r\n"}) {
        SCOPED_TRACE(blank);
        // The limit itself is still allowed; one skipped line more and "last" is never reached.
        EXPECT_EQ(after_blank_lines(plg_max_skipped_lines, blank), (lines{"first", "last"}));
        EXPECT_EQ(after_blank_lines(plg_max_skipped_lines + 1, blank), (lines{"first"}));
    }
}

TEST(plg_line_test, a_shorter_destination_holds_a_cut_line) {
    // Room for 4 means three characters and the null. The cut-off rest does not come back as a
    // line of its own.
    EXPECT_EQ(logical_lines("abcdefgh\n", 4), (lines{"abc"}));
    // With room for the null alone there is nothing to return, so the first call already ends the
    // reading.
    EXPECT_EQ(logical_lines("abcdefgh\n", 1), (lines{}));
}

TEST(plg_line_test, a_null_byte_ends_the_line) {
    // The length 9 is needed because a plain C string would stop at the embedded null. The "cd"
    // after it is dropped and reading goes on with the next physical line.
    std::string text("ab\0cd\nef\n", 9);
    EXPECT_EQ(logical_lines(text), (lines{"ab", "ef"}));
}

}  // namespace
