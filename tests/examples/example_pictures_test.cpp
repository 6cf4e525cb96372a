// Each example runs headless from nothing with its script of
// tests/goldens/examples, and every picture the script takes must be the
// golden one there, pixel for pixel. With VGA3D_REGENERATE_GOLDENS=1 in the
// environment the pictures are written there instead
// (scripts/regenerate-goldens examples).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/host/run.h"
#include "tests/support/golden_picture.h"

namespace {

const std::string goldens = VGA3D_SOURCE_DIR "/tests/goldens/examples/";
const std::string data_dir = VGA3D_SOURCE_DIR "/data";

const char* const examples[] = {"palette_cycle", "bouncing_sprites", "spinning_object",
                                "mouse_paint", "two_objects"};
// Those that open data files.
const char* const with_data_files[] = {"bouncing_sprites", "spinning_object", "mouse_paint",
                                       "two_objects"};

std::string example_name(const ::testing::TestParamInfo<const char*>& param_info) {
    return param_info.param;
}

class example_pictures_test : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        dir = test::make_temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        if (!keep) {
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    }
    std::string dir;
    bool keep = false;
};

TEST_P(example_pictures_test, every_picture_of_its_script_is_the_golden_one) {
    const std::string name = GetParam();
    const std::string script = goldens + name + ".script";
    std::vector<std::string> shots = test::screenshots_of(script);
    ASSERT_FALSE(shots.empty()) << script << " takes no picture";
    test::run_result run = test::run(
        {EXAMPLES_DIR "/" + name, "--headless", "--dir", data_dir, "--script", script}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const std::string& shot_name : shots) {
        SCOPED_TRACE(shot_name);
        std::string shot = dir + "/" + shot_name;
        std::string expected_path = goldens + shot_name;
        ASSERT_TRUE(test::file_exists(shot)) << run.out << run.err;
        if (test::regenerating_goldens()) {
            test::write_text(expected_path, test::read_text(shot));
            continue;
        }
        test::picture_difference difference;
        ASSERT_NO_FATAL_FAILURE(test::compare_with_golden(
            shot, expected_path, "scripts/regenerate-goldens examples", &difference));
        if (difference.differing != 0) {
            keep = true;
        }
        EXPECT_EQ(difference.differing, 0u)
            << test::describe(difference) << "; the picture shown is " << shot
            << "; if the change is meant, review it and run scripts/regenerate-goldens examples";
    }
}

class example_without_data_test : public ::testing::TestWithParam<const char*> {};

// Without its data files an example says what it could not open and ends
// with a failure status, instead of waiting for Esc over a blank screen.
TEST_P(example_without_data_test, says_what_is_missing_and_ends_with_a_failure) {
    std::string empty = test::make_temp_dir();
    ASSERT_FALSE(empty.empty());
    test::run_result run = test::run(
        {EXAMPLES_DIR "/" + std::string(GetParam()), "--headless", "--dir", empty}, empty);
    std::system(("rm -rf '" + empty + "'").c_str());
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("ouldn't open file"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(examples, example_pictures_test, ::testing::ValuesIn(examples),
                         example_name);

INSTANTIATE_TEST_SUITE_P(examples, example_without_data_test, ::testing::ValuesIn(with_data_files),
                         example_name);

}  // namespace
