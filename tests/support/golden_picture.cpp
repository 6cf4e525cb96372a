/*
 * Reads the goldens list and the scripts' screenshot names, and compares a shot with its golden
 * picture. Both pictures are turned from indices into colours through their own palettes, then
 * compared one pixel at a time into a picture_difference, which describe puts into words. The two
 * text readers treat a line alike: cut at '#', split at white space, dropped when fields are
 * missing. A file that cannot be opened gives them an empty list, not an error.
 */
#include "tests/support/golden_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/host/png_reader.h"

namespace test {

namespace {

// The colour of every pixel, as the picture shows it; an index past the
// palette gets a colour no palette of ours holds.
std::vector<std::array<uint8_t, 3>> colours_of(const png_file& png) {
    std::vector<std::array<uint8_t, 3>> colours;
    for (uint8_t index : png.pixels) {
        colours.push_back(index < png.palette.size() ? png.palette[index]
                                                     : std::array<uint8_t, 3>{1, 2, 3});
    }
    return colours;
}

}  // namespace

// GoogleTest finds this overload through the argument's namespace, and so prints a golden by its
// name and not as raw bytes.
void PrintTo(const golden& g, std::ostream* os) {
    *os << g.name;
}

std::vector<golden> read_goldens(const std::string& file) {
    std::vector<golden> list;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find returns npos and substr keeps the whole line.
        std::istringstream fields(line.substr(0, line.find('#')));
        golden g;
        // Fails on blank lines, and where the frame is no number.
        if (fields >> g.name >> g.program >> g.frame) {
            list.push_back(g);
        }
    }
    return list;
}

// The file names of the script's screenshot lines, in order.
std::vector<std::string> screenshots_of(const std::string& script) {
    std::vector<std::string> names;
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        std::string frame, action, name;
        if (fields >> frame >> action >> name && action == "screenshot") {
            names.push_back(name);
        }
    }
    return names;
}

bool regenerating_goldens() {
    const char* regenerate = std::getenv("VGA3D_REGENERATE_GOLDENS");
    // Unset, or set to anything else such as "yes", means compare.
    return regenerate != nullptr && std::string(regenerate) == "1";
}

void compare_with_golden(const std::string& shot, const std::string& golden,
                         const std::string& remedy, picture_difference* difference) {
    *difference = {};
    png_file actual = read_png(shot);
    png_file expected = read_png(golden);
    ASSERT_TRUE(actual.ok);
    ASSERT_TRUE(expected.ok) << "no golden picture " << golden << "; " << remedy << " makes it";
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    std::vector<std::array<uint8_t, 3>> have = colours_of(actual);
    std::vector<std::array<uint8_t, 3>> want = colours_of(expected);
    ASSERT_EQ(have.size(), want.size());
    size_t first = 0;
    for (size_t i = 0; i < have.size(); ++i) {
        if (have[i] != want[i]) {
            // Must come before the count goes up: a count still at 0 marks this as the first
            // difference.
            first = difference->differing == 0 ? i : first;
            ++difference->differing;
        }
    }
    if (difference->differing != 0) {
        // In a picture 320 wide, index 645 is x 5, y 2.
        difference->first_x = static_cast<uint32_t>(first % actual.width);
        difference->first_y = static_cast<uint32_t>(first / actual.width);
    }
}

std::string describe(const picture_difference& difference) {
    return std::to_string(difference.differing) + " pixels differ, the first at (" +
           std::to_string(difference.first_x) + ", " + std::to_string(difference.first_y) + ")";
}

}  // namespace test
