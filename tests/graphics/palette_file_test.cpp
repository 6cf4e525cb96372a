/*
 * Tests writing a palette of 256 colours as text and reading it back. A save writes each entry as
 * three decimal numbers, and a load reads numbers in order until the text ends or something stops
 * it, then repeats the last values through the remaining entries. Text goes through a file in a
 * temporary directory, and loads go into a record filled beforehand with marker values, so an
 * entry that the load skipped is noticed.
 */
#include "graphics/palette_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/machine.h"
#include "tests/graphics/temp_dir.h"

namespace {

bool operator==(rgb_color a, rgb_color b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class palette_file_test : public ::testing::Test {
  protected:
    void SetUp() override { pc::power_on(); }

    // Each call overwrites the same test.pal. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before the name is returned.
    std::string write_text(const std::string& text) {
        std::string name = dir.file("test.pal");
        std::ofstream(name) << text;
        return name;
    }

    static std::string read_text(const std::string& name) {
        std::ifstream in(name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A record full of a value that no load in these tests produces.
    static palette marked_record() {
        // The negative range and the colour 99, 98, 97 also let a test show that a failed load
        // wrote nothing.
        palette pal{};
        pal.first = -7;
        pal.last = -9;
        for (rgb_color& c : pal.colors) {
            c = rgb_color{99, 98, 97};
        }
        return pal;
    }

    temp_dir dir;
};

TEST_F(palette_file_test, save_writes_the_exact_text_form_and_load_reads_it_back) {
    palette saved{};
    saved.first = 40;
    saved.last = 41;  // every entry is written whatever the range says
    // The three channels follow different formulas within 0 to 63, so swapped channels or shifted
    // entries do not compare equal.
    for (int i = 0; i < 256; ++i) {
        saved.colors[i] = rgb_color{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 4),
                                    static_cast<uint8_t>(63 - i % 64)};
    }
    saved.colors[0] = rgb_color{1, 2, 3};
    std::string name = dir.file("round.pal");
    ASSERT_EQ(save_palette_file(name.c_str(), &saved), 1);

    std::string text = read_text(name);
    EXPECT_EQ(text.substr(0, 7), "\n1 2 3\n");
    EXPECT_EQ(text.substr(7, 7), "1 0 62\n");
    EXPECT_EQ(text.substr(text.size() - 8), "\n63 63 0");  // entry 255, no line end after it
    // One line end comes before the first entry and 255 stand between the 256 entries.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 256);

    palette loaded = marked_record();
    ASSERT_EQ(load_palette_file(name.c_str(), &loaded), 1);
    // The range is not part of the text: 40 to 41 was saved, and a load sets the full 0 to 255.
    EXPECT_EQ(loaded.first, 0);
    EXPECT_EQ(loaded.last, 255);
    for (int i = 0; i < 256; ++i) {
        EXPECT_TRUE(loaded.colors[i] == saved.colors[i]) << "entry " << i;
    }
}

TEST_F(palette_file_test, entries_past_the_end_of_the_file_repeat_the_last_one) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text +=
            std::to_string(i) + " " + std::to_string(2 * i) + " " + std::to_string(3 * i) + "\n";
    }
    palette pal = marked_record();
    ASSERT_EQ(load_palette_file(write_text(text).c_str(), &pal), 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(pal.colors[i] ==
                    (rgb_color{static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i),
                               static_cast<uint8_t>(3 * i)}))
            << "entry " << i;
    }
    // The last complete entry is number 9, so its 9, 18, 27 fills entries 10 to 255.
    for (int i = 10; i < 256; ++i) {
        EXPECT_TRUE(pal.colors[i] == (rgb_color{9, 18, 27})) << "entry " << i;
    }
    EXPECT_EQ(pal.first, 0);
    EXPECT_EQ(pal.last, 255);
}

TEST_F(palette_file_test, numbers_keep_their_low_eight_bits) {
    struct example {
        const char* text;
        rgb_color expected;
    };
    // 300 - 256 = 44 and 511 - 256 = 255, while -1 wraps to 255. The single entry of each text is
    // repeated to the end, which is why entry 255 is compared as well.
    const example examples[] = {
        {"300 0 0", {44, 0, 0}},
        {"-1 256 511", {255, 0, 255}},
        {"99999999999999999999 +7 -256", {255, 7, 0}},  // 10^20 - 1 = 255 modulo 256
    };
    for (const example& e : examples) {
        palette pal = marked_record();
        ASSERT_EQ(load_palette_file(write_text(e.text).c_str(), &pal), 1);
        EXPECT_TRUE(pal.colors[0] == e.expected) << e.text;
        EXPECT_TRUE(pal.colors[255] == e.expected) << e.text;
    }
}

// The x stops the load after the red of entry 1, so the 7 8 9 on the next line is never used. The
// load still reports success.
TEST_F(palette_file_test, anything_but_a_number_ends_the_reading) {
    palette pal = marked_record();
    ASSERT_EQ(load_palette_file(write_text("1 2 3\n4 x 6\n7 8 9\n").c_str(), &pal), 1);
    EXPECT_TRUE(pal.colors[0] == (rgb_color{1, 2, 3}));
    EXPECT_TRUE(pal.colors[1] == (rgb_color{4, 2, 3}));  // green and blue carried over
    EXPECT_TRUE(pal.colors[255] == (rgb_color{4, 2, 3}));
}

TEST_F(palette_file_test, a_field_longer_than_the_limit_ends_the_reading) {
    // Each field is the white space before a number and the number.
    const std::string blanks(palette_field_limit - 1, ' ');
    // Two short of the limit, because the space before the digits and the final 4 belong to the
    // field too: 1 + (limit - 2) + 1 is exactly the limit and is accepted. The row that ends in 04
    // is one character longer and is refused.
    const std::string digits(palette_field_limit - 2, '0');
    struct example {
        std::string text;
        rgb_color first, last;
    };
    const example examples[] = {
        {blanks + "1" + blanks + "2" + blanks + "3", {1, 2, 3}, {1, 2, 3}},
        {"1 2 3 " + digits + "4", {1, 2, 3}, {4, 2, 3}},
        {"1 2 3 " + blanks + " 4", {1, 2, 3}, {1, 2, 3}},
        {"1 2 3 " + digits + "04", {1, 2, 3}, {1, 2, 3}},
        {"1 2 3\n" + std::string(100000, '\n') + "4 5 6", {1, 2, 3}, {1, 2, 3}},
        {"1 2 3 4" + std::string(100000, '9'), {1, 2, 3}, {1, 2, 3}},
    };
    for (const example& e : examples) {
        // Some of the texts are 100000 characters long, so failure messages get just the
        // beginning.
        SCOPED_TRACE(e.text.substr(0, 100));
        palette pal = marked_record();
        ASSERT_EQ(load_palette_file(write_text(e.text).c_str(), &pal), 1);
        EXPECT_TRUE(pal.colors[0] == e.first);
        EXPECT_TRUE(pal.colors[1] == e.last);
        EXPECT_TRUE(pal.colors[255] == e.last);
    }
}

// The values to carry over start at zero, so an empty file gives 256 black entries and counts as
// loaded.
TEST_F(palette_file_test, a_file_without_numbers_loads_black) {
    palette pal = marked_record();
    ASSERT_EQ(load_palette_file(write_text("").c_str(), &pal), 1);
    for (const rgb_color& c : pal.colors) {
        EXPECT_TRUE(c == (rgb_color{0, 0, 0}));
    }
}

TEST_F(palette_file_test, files_that_cannot_be_opened_leave_everything_as_it_was) {
    palette pal = marked_record();
    std::string missing = dir.file("no_such.pal");
    EXPECT_EQ(load_palette_file(missing.c_str(), &pal), 0);
    EXPECT_EQ(pal.first, -7);
    EXPECT_EQ(pal.last, -9);
    EXPECT_TRUE(pal.colors[0] == (rgb_color{99, 98, 97}));

    // The directory does not exist, so the file cannot be created and the save returns 0.
    std::string no_dir = dir.file("no_such_dir/out.pal");
    EXPECT_EQ(save_palette_file(no_dir.c_str(), &pal), 0);
}

}  // namespace
