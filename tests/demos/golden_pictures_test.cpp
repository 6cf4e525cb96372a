// Both programs run headless from nothing with the scripts of tests/goldens,
// and the picture shown at the chosen frame must be the golden one, pixel
// for pixel. With VGA3D_REGENERATE_GOLDENS=1 in the environment the
// pictures are written there instead (scripts/regenerate-goldens).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/run.h"
#include "tests/support/golden_picture.h"

namespace {

// Checks finished pictures end to end: each entry read from goldens.txt becomes one test case,
// whose name picks the script and the golden picture and whose program field picks the executable.
// The case runs that executable in a process of its own, takes a screenshot into a scratch
// directory, then either compares it with the golden or replaces the golden with it.
const std::string goldens = VGA3D_SOURCE_DIR "/tests/goldens/";
const std::string data_dir = VGA3D_SOURCE_DIR "/data";

using test::golden;

std::vector<golden> read_goldens() {
    return test::read_goldens(goldens + "goldens.txt");
}

std::string program_path(const std::string& name) {
    if (name == "flight") {
        return FLIGHT_PATH;
    }
    if (name == "orbit") {
        return ORBIT_PATH;
    }
    // An unknown name gives an empty path, which the list test reports by entry.
    return {};
}

class golden_pictures_test : public ::testing::TestWithParam<golden> {};

TEST(golden_pictures_list, names_pictures_of_both_programs) {
    std::vector<golden> list = read_goldens();
    ASSERT_GE(list.size(), 2u);
    for (const golden& g : list) {
        EXPECT_FALSE(program_path(g.program).empty()) << g.name << ": no program " << g.program;
        EXPECT_GT(g.frame, 0) << g.name;
    }
}

TEST_P(golden_pictures_test, the_picture_shown_is_the_golden_one) {
    const golden& g = GetParam();
    std::string scratch = test::make_temp_dir();
    ASSERT_FALSE(scratch.empty());
    std::string shot = scratch + "/" + g.name + ".png";
    // The screenshot argument joins frame and path with a colon: frame 40 gives "40:" followed by
    // the path in scratch.
    test::run_result run = test::run({program_path(g.program), "--headless", "--dir", data_dir,
                                      "--script", goldens + g.name + ".script", "--screenshot",
                                      std::to_string(g.frame) + ":" + shot});
    // Both checks come before the regenerating branch, so a failed run cannot overwrite a golden.
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_TRUE(test::file_exists(shot)) << run.out << run.err;

    std::string expected_path = goldens + g.name + ".png";
    if (test::regenerating_goldens()) {
        test::write_text(expected_path, test::read_text(shot));
        std::remove(shot.c_str());
        // The directory can be removed only once it is empty, so the picture goes first.
        std::remove(scratch.c_str());
        GTEST_SKIP() << "wrote " << expected_path;
    }

    test::picture_difference difference;
    // A fatal failure inside the helper returns only from the helper; this wrapper ends the test
    // too, before difference is read.
    ASSERT_NO_FATAL_FAILURE(
        test::compare_with_golden(shot, expected_path, "scripts/regenerate-goldens", &difference));
    // A differing picture stays on disk, since the message below gives its path.
    if (difference.differing == 0) {
        std::remove(shot.c_str());
        std::remove(scratch.c_str());
    }
    EXPECT_EQ(difference.differing, 0u)
        << test::describe(difference) << "; the picture shown is " << shot
        << "; if the change is meant, review it and run "
           "scripts/regenerate-goldens";
}

INSTANTIATE_TEST_SUITE_P(goldens, golden_pictures_test, ::testing::ValuesIn(read_goldens()),
                         [](const ::testing::TestParamInfo<golden>& param_info) {
                             // The entry's name becomes part of the test's name, so googletest
                             // needs it unique and made of letters, digits and underscores.
                             return param_info.param.name;
                         });

}  // namespace
