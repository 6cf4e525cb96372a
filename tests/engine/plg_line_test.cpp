/*
 * Feeds short texts through temporary files to the line reader and compares the lines that come
 * back. logical_lines drives read_plg_line until it returns null, and most tests are tables of
 * text and expected lines run through it. The numbered reads are driven directly, because their
 * reader also carries line numbers and the reason for stopping from call to call. The limits
 * tested are the 79 characters of one read and the bound on empty reads in a row.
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
    // tmpfile opens in binary update mode, so CR LF and null bytes arrive unchanged, and the file
    // is removed when it is closed.
    std::FILE* fp = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), fp);
    // A stream that was just written must be repositioned before it is read.
    std::rewind(fp);
    std::vector<std::string> lines;
    // Larger than the default max_length; a caller must not pass more than 100.
    char buffer[100];
    // Filled with Z so that a line left without its terminator picks up stray letters and fails
    // the comparison.
    std::fill(std::begin(buffer), std::end(buffer), 'Z');
    while (char* line = read_plg_line(buffer, max_length, fp)) {
        // Compares addresses, not text: the reader must return the destination it was given.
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
    // Cutting a comment leaves the blanks before it, hence the trailing blank in the first two
    // results.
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

TEST(plg_line_test, a_longer_physical_line_is_read_79_characters_at_a_time) {
    const std::string longest(79, 'a');
    struct example {
        std::string text;
        lines expected;
    };
    // The cut falls at character 79 whatever stands there. In the case with 76 x, the 8 characters
    // before them and 71 x fill the first read, so the last 5 x lose their comment sign and come
    // back as a line.
    const example examples[] = {
        {longest + "\nnext\n", {longest, "next"}},
        {longest + "\r\nnext\r\n", {longest, "next"}},
        {longest, {longest}},
        {"1.5 -2 3" + std::string(71, ' ') + "4.5 6\n",
         {"1.5 -2 3" + std::string(71, ' '), "4.5 6"}},
        {longest + "   rest\nnext\n", {longest, "rest", "next"}},
        {longest + "#rest\nnext\n", {longest, "next"}},
        {"# " + std::string(77, '-') + "1 0 0\n", {"1 0 0"}},
        {"1 0 0 # " + std::string(76, 'x') + "\n", {"1 0 0 ", "xxxxx"}},
        {longest + "\rb\nnext\n", {longest, "\rb", "next"}},
        {longest + longest + "ccc\n", {longest, longest, "ccc"}},
        {std::string(1000, '\0'), {}},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.text.substr(0, 100));
        EXPECT_EQ(logical_lines(e.text), e.expected);
    }
}

// Reads that leave nothing (blank lines, comments, the rest of a line of null
// bytes) are skipped up to the bound, then the reading ends.
TEST(plg_line_test, endless_empty_reads_end_the_reading) {
    // Each empty text takes exactly one read, also the 79 null bytes or blanks that have no line
    // end. The bound therefore counts reads, not physical lines.
    auto after_empty_reads = [](int count, const std::string& empty) {
        std::string text = "first\n";
        for (int i = 0; i < count; ++i) {
            text += empty;
        }
        return logical_lines(text + "last\n");
    };
    const std::string empties[] = {"\n", "  ; note\n", "#\r\n", std::string(79, '\0'),
                                   std::string(79, ' ')};
    for (const std::string& empty : empties) {
        SCOPED_TRACE(empty);
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_EQ(after_empty_reads(plg_max_skipped_lines, empty), (lines{"first", "last"}));
        EXPECT_EQ(after_empty_reads(plg_max_skipped_lines + 1, empty), (lines{"first"}));
    }
}

// The device gives null bytes without a line end or an end of file, so only the bound on empty
// reads can end this call.
TEST(plg_line_test, dev_zero_ends_at_once) {
    std::FILE* fp = std::fopen("/dev/zero", "r");
    ASSERT_NE(fp, nullptr);
    char buffer[plg_line_size];
    EXPECT_EQ(read_plg_line(buffer, plg_line_size, fp), nullptr);
    std::fclose(fp);
}

// Room for 4 leaves 3 characters and the terminator. The rest, defgh, is dropped and not given as
// a further line, unlike the rest of a line longer than 79. With room for 1 only the terminator
// fits, and no line is given.
TEST(plg_line_test, a_shorter_destination_holds_a_cut_line) {
    EXPECT_EQ(logical_lines("abcdefgh\n", 4), (lines{"abc"}));
    EXPECT_EQ(logical_lines("abcdefgh\n", 1), (lines{}));
}

TEST(plg_line_test, a_null_byte_ends_the_line) {
    // The length is passed because the constructor would otherwise stop at the null byte. The cd
    // after it is dropped, and reading goes on at ef.
    std::string text("ab\0cd\nef\n", 9);
    EXPECT_EQ(logical_lines(text), (lines{"ab", "ef"}));
}

// The numbered reads give the same lines as read_plg_line, each with the
// physical line it began on: the pieces of a long line share its number,
// CR LF and a lone CR at the end count as one line ending.
TEST(plg_line_test, numbered_reads_name_the_physical_line_each_began_on) {
    struct example {
        std::string text;
        std::vector<std::pair<int, std::string>> expected;
        int last_line;  // the line of the last character
    };
    const example examples[] = {
        {"a\n\n# c\nb\n", {{1, "a"}, {4, "b"}}, 4},
        {"a\r\n\r\nb\r", {{1, "a"}, {3, "b"}}, 3},
        {"x\r y\nz", {{1, "x\r y"}, {2, "z"}}, 2},
        {std::string(79, 'a') + "bc\nd\n", {{1, std::string(79, 'a')}, {1, "bc"}, {2, "d"}}, 2},
        {"", {}, 0},
        {"\n\n\n", {}, 3},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.text);
        std::FILE* fp = std::tmpfile();
        std::fwrite(e.text.data(), 1, e.text.size(), fp);
        std::rewind(fp);
        plg_line_reader reader{fp};
        char buffer[plg_line_size];
        std::vector<std::pair<int, std::string>> got;
        while (read_numbered_plg_line(&reader, buffer) != nullptr) {
            // reader.line belongs to the call just made, so it is stored before the next call
            // changes it.
            got.emplace_back(reader.line, buffer);
        }
        EXPECT_EQ(got, e.expected);
        EXPECT_EQ(reader.last_line, e.last_line);
        EXPECT_EQ(reader.stop, plg_line_stop::end_of_file);
        std::fclose(fp);
    }
    std::FILE* fp = std::tmpfile();
    // Five more line ends than the bound, so that the reader gives up before it can meet the end
    // of the file.
    std::string blanks(plg_max_skipped_lines + 5, '\n');
    std::fwrite(blanks.data(), 1, blanks.size(), fp);
    std::rewind(fp);
    plg_line_reader reader{fp};
    char buffer[plg_line_size];
    EXPECT_EQ(read_numbered_plg_line(&reader, buffer), nullptr);
    EXPECT_EQ(reader.stop, plg_line_stop::too_many_empty);
    EXPECT_EQ(reader.last_line, plg_max_skipped_lines + 1);
    std::fclose(fp);
}

}  // namespace
