// Both programs run headless in a directory that lacks one of their data
// files: without the model the stars run alone and the statistics are
// printed as usual; without the palette every register is black, so the
// whole picture is, although the model and the stars are drawn.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/host/png_reader.h"
#include "tests/host/run.h"

namespace {

const std::string data_dir = VGA3D_SOURCE_DIR "/data/";

struct program {
    const char* name;
    const char* path;
};

const program programs[] = {{"flight", FLIGHT_PATH}, {"orbit", ORBIT_PATH}};

void PrintTo(const program& p, std::ostream* os) {
    *os << p.name;
}

class missing_files_test : public ::testing::TestWithParam<program> {
  protected:
    void SetUp() override {
        dir = test::make_temp_dir();
        ASSERT_FALSE(dir.empty());
        // A stick plugged in spares flight the pause after finding none; the
        // question is answered by the Enter of the ended input, so the stick
        // is never read, and orbit never looks for one.
        test::write_text(dir + "/run.script", "0 joy 1 0.0 0.0\n5 tap esc\n");
    }
    void TearDown() override {
        for (const char* name : {"/run.script", "/shot.png", "/raven.plg", "/standard.pal"}) {
            std::remove((dir + name).c_str());
        }
        std::remove(dir.c_str());
    }

    void copy_data_file(const std::string& name) {
        test::write_text(dir + "/" + name, test::read_text(data_dir + name));
    }

    // Runs the program for six frames and reads the picture of the fifth.
    test::png_file run_program(test::run_result* run) {
        *run = test::run({GetParam().path, "--headless", "--dir", dir, "--script",
                          dir + "/run.script", "--screenshot", "5:" + dir + "/shot.png"});
        return test::read_png(dir + "/shot.png");
    }

    std::string dir;
};

TEST_P(missing_files_test, without_the_model_the_stars_run_alone) {
    copy_data_file("standard.pal");
    test::run_result run;
    test::png_file shot = run_program(&run);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nCouldn't open file raven.plg"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nTotal frames:  6\nFrames/second: "), std::string::npos) << run.out;
    ASSERT_TRUE(shot.ok);
    int stars = 0;
    for (uint8_t index : shot.pixels) {
        if (index != 0) {
            EXPECT_GE(index, 16);
            EXPECT_LE(index, 31);
            ++stars;
        }
    }
    EXPECT_GE(stars, 10);
    EXPECT_LE(stars, 50);
}

TEST_P(missing_files_test, without_the_palette_the_whole_picture_is_black) {
    copy_data_file("raven.plg");
    test::run_result run;
    test::png_file shot = run_program(&run);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nTotal frames:  6\nFrames/second: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Couldn't open"), std::string::npos) << run.out;
    ASSERT_TRUE(shot.ok);
    int drawn = 0;
    for (uint8_t index : shot.pixels) {
        ASSERT_LT(index, shot.palette.size());
        EXPECT_EQ(shot.palette[index], (std::array<uint8_t, 3>{0, 0, 0}));
        drawn += index != 0;
    }
    EXPECT_GT(drawn, 1000);  // the model is there, in black
}

INSTANTIATE_TEST_SUITE_P(programs, missing_files_test, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<program>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
