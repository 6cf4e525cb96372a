#pragma once
// Comparing a picture a program showed with its golden picture, for the
// whole-program picture tests: by the colour each pixel shows, so that two
// palettes ordered differently still give the same picture.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace test {

// Whether VGA3D_REGENERATE_GOLDENS=1 asks for the golden pictures to be
// written instead of compared (scripts/regenerate-goldens sets it).
bool regenerating_goldens();

struct picture_difference {
    size_t differing = 0;               // pixels whose colour differs
    uint32_t first_x = 0, first_y = 0;  // the first of them, in reading order
};

// Compares the PNG `shot` with the golden PNG `golden` pixel by pixel into
// `difference`. A picture that cannot be read, or sizes that differ, fail
// the test fatally (callers wrap the call in ASSERT_NO_FATAL_FAILURE);
// `remedy` is the command that makes a missing golden picture.
void compare_with_golden(const std::string& shot, const std::string& golden,
                         const std::string& remedy, picture_difference* difference);

// One line of tests/goldens/goldens.txt: the program run with NAME.script,
// its screenshot once FRAME frames are shown, against NAME.png.
struct golden {
    std::string name;
    std::string program;
    int frame = 0;
};
void PrintTo(const golden& g, std::ostream* os);

// The lines of the goldens list `file`, comments left out.
std::vector<golden> read_goldens(const std::string& file);

// The file names of a script's screenshot lines, in order.
std::vector<std::string> screenshots_of(const std::string& script);

// "N pixels differ, the first at (x, y)".
std::string describe(const picture_difference& difference);

}  // namespace test
