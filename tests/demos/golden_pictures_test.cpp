// Both programs run headless from nothing with the scripts of tests/goldens,
// and the picture shown at the chosen frame must be the golden one, pixel
// for pixel. With VGA3D_REGENERATE_GOLDENS=1 in the environment the
// pictures are written there instead (scripts/regenerate-goldens).

#include <gtest/gtest.h>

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

struct golden {
    std::string name;
    std::string program;
    int frame = 0;
};

void PrintTo(const golden& g, std::ostream* os) {
    *os << g.name;
}

std::vector<golden> read_goldens() {
    std::vector<golden> list;
    std::ifstream in(goldens + "goldens.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        golden g;
        if (fields >> g.name >> g.program >> g.frame) {
            list.push_back(g);
        }
    }
    return list;
}

std::string program_path(const std::string& name) {
    if (name == "flight") {
        return FLIGHT_PATH;
    }
    if (name == "orbit") {
        return ORBIT_PATH;
    }
    return {};
}

// The colour of every pixel, as the picture shows it.
std::vector<std::array<uint8_t, 3>> colours_of(const test::png_file& png) {
    std::vector<std::array<uint8_t, 3>> colours;
    for (uint8_t index : png.pixels) {
        colours.push_back(index < png.palette.size() ? png.palette[index]
                                                     : std::array<uint8_t, 3>{1, 2, 3});
    }
    return colours;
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
    test::run_result run = test::run({program_path(g.program), "--headless", "--dir", data_dir,
                                      "--script", goldens + g.name + ".script", "--screenshot",
                                      std::to_string(g.frame) + ":" + shot});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_TRUE(test::file_exists(shot)) << run.out << run.err;

    std::string expected_path = goldens + g.name + ".png";
    const char* regenerate = std::getenv("VGA3D_REGENERATE_GOLDENS");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        test::write_text(expected_path, test::read_text(shot));
        std::remove(shot.c_str());
        std::remove(scratch.c_str());
        GTEST_SKIP() << "wrote " << expected_path;
    }

    test::png_file actual = test::read_png(shot);
    test::png_file expected = test::read_png(expected_path);
    ASSERT_TRUE(actual.ok);
    ASSERT_TRUE(expected.ok) << "no golden picture " << expected_path
                             << "; scripts/regenerate-goldens makes it";
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    std::vector<std::array<uint8_t, 3>> have = colours_of(actual);
    std::vector<std::array<uint8_t, 3>> want = colours_of(expected);
    ASSERT_EQ(have.size(), want.size());
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < have.size(); ++i) {
        if (have[i] != want[i]) {
            first = differing == 0 ? i : first;
            ++differing;
        }
    }
    if (differing == 0) {
        std::remove(shot.c_str());
        std::remove(scratch.c_str());
    }
    EXPECT_EQ(differing, 0u) << differing << " pixels differ, the first at ("
                             << first % actual.width << ", " << first / actual.width
                             << "); the picture shown is " << shot
                             << "; if the change is meant, review it and run "
                                "scripts/regenerate-goldens";
}

INSTANTIATE_TEST_SUITE_P(goldens, golden_pictures_test, ::testing::ValuesIn(read_goldens()),
                         [](const ::testing::TestParamInfo<golden>& param_info) {
                             return param_info.param.name;
                         });

}  // namespace
