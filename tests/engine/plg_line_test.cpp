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
    std::fwrite(text.data(), 1, text.size(), fp);
    std::rewind(fp);
    std::vector<std::string> lines;
    char buffer[100];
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

TEST(plg_line_test, a_long_physical_line_is_read_in_pieces_of_79) {
    std::string long_line(79, 'a');
    long_line += std::string(79, 'b');
    long_line += "cc\n";
    EXPECT_EQ(logical_lines(long_line), (lines{std::string(79, 'a'), std::string(79, 'b'), "cc"}));
    // Exactly 79 characters: the newline comes as an empty piece, skipped.
    EXPECT_EQ(logical_lines(std::string(79, 'd') + "\nnext\n"),
              (lines{std::string(79, 'd'), "next"}));
}

TEST(plg_line_test, a_shorter_destination_holds_a_cut_line) {
    EXPECT_EQ(logical_lines("abcdefgh\n", 4), (lines{"abc"}));
    EXPECT_EQ(logical_lines("abcdefgh\n", 1), (lines{}));
}

TEST(plg_line_test, a_null_byte_ends_the_line) {
    std::string text("ab\0cd\nef\n", 9);
    EXPECT_EQ(logical_lines(text), (lines{"ab", "ef"}));
}

}  // namespace
