// The toolkit tour runs headless from its first step to its last with the
// script tests/goldens/tour.script, and every picture the script takes must
// be the golden one in tests/goldens/tour/, pixel for pixel. With
// VGA3D_REGENERATE_GOLDENS=1 in the environment the pictures are written
// there instead (scripts/regenerate-goldens).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/png_reader.h"
#include "tests/host/run.h"

namespace {

const std::string goldens = VGA3D_SOURCE_DIR "/tests/goldens/";
const std::string data_dir = VGA3D_SOURCE_DIR "/data";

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

std::vector<std::array<uint8_t, 3>> colours_of(const test::png_file& png) {
    std::vector<std::array<uint8_t, 3>> colours;
    for (uint8_t index : png.pixels) {
        colours.push_back(index < png.palette.size() ? png.palette[index]
                                                     : std::array<uint8_t, 3>{1, 2, 3});
    }
    return colours;
}

bool regenerating() {
    const char* regenerate = std::getenv("VGA3D_REGENERATE_GOLDENS");
    return regenerate != nullptr && std::string(regenerate) == "1";
}

class tour_pictures_test : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = test::make_temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};

TEST_F(tour_pictures_test, every_step_shows_its_golden_picture) {
    std::vector<std::string> names = screenshots_of(goldens + "tour.script");
    ASSERT_GE(names.size(), 9u);
    test::run_result run = test::run(
        {TOUR_PATH, "--headless", "--dir", data_dir, "--script", goldens + "tour.script"}, dir);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "\nThat was the toolkit tour.");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string shot = dir + "/" + name;
        std::string expected_path = goldens + "tour/" + name;
        ASSERT_TRUE(test::file_exists(shot)) << run.err;
        if (regenerating()) {
            test::write_text(expected_path, test::read_text(shot));
            continue;
        }
        test::png_file actual = test::read_png(shot);
        test::png_file expected = test::read_png(expected_path);
        ASSERT_TRUE(actual.ok);
        ASSERT_TRUE(expected.ok) << "no golden picture " << expected_path
                                 << "; scripts/regenerate-goldens tour makes it";
        ASSERT_EQ(actual.width, expected.width);
        ASSERT_EQ(actual.height, expected.height);
        std::vector<std::array<uint8_t, 3>> have = colours_of(actual);
        std::vector<std::array<uint8_t, 3>> want = colours_of(expected);
        ASSERT_EQ(have.size(), want.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < have.size(); ++i) {
            if (have[i] != want[i]) {
                first = differing == 0 ? i : first;
                ++differing;
            }
        }
        if (differing != 0) {
            std::string kept = std::string(TOUR_ACTUAL_DIR) + "/" + name;
            test::write_text(kept, test::read_text(shot));
            ADD_FAILURE() << differing << " pixels differ, the first at (" << first % actual.width
                          << ", " << first / actual.width << "); the picture shown is kept as "
                          << kept << "; if the change is meant, review it and run "
                          << "scripts/regenerate-goldens tour";
        }
    }
    if (regenerating()) {
        GTEST_SKIP() << "wrote the tour's pictures in " << goldens << "tour/";
    }
}

TEST_F(tour_pictures_test, without_its_pictures_the_tour_says_so_and_ends) {
    test::write_text(dir + "/run.script", "100 tap esc\n");
    test::run_result run = test::run({TOUR_PATH, "--headless", "--script", "run.script"}, dir);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "\nCouldn't open file tour.pcx\nCouldn't open file tour_sprites.pcx");
}

}  // namespace
