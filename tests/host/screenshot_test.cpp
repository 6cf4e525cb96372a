/*
 * Checks the PNG writer by writing made-up pictures and reading them back with a separate reader,
 * comparing size, palette and pixels. The scaling of palette components is checked first against a
 * floating-point formula, so the later palette checks can rely on it.
 */
#include "host/record/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <memory>

#include "tests/host/png_reader.h"
#include "tests/host/run.h"

namespace {

TEST(screenshot, dac_components_scale_to_8_bits_rounded) {
    for (int v = 0; v < 64; ++v) {
        // No value falls halfway between two integers, so the rounding direction never matters: 32
        // gives 129.52, hence 130.
        EXPECT_EQ(host::dac_to_8bit(static_cast<uint8_t>(v)), std::lround(v * 255.0 / 63.0)) << v;
    }
    EXPECT_EQ(host::dac_to_8bit(63), 255);
    EXPECT_EQ(host::dac_to_8bit(0), 0);
    EXPECT_EQ(host::dac_to_8bit(32), 130);
}

TEST(screenshot, is_an_indexed_png_of_the_picture_and_the_dac) {
    for (int height : {200, 400}) {
        SCOPED_TRACE(height);
        auto p = std::make_unique<pc::picture>();
        p->width = 320;
        p->height = height;
        for (std::size_t i = 0; i < p->pixels.size(); ++i) {
            // i * 7 alone repeats every 256 pixels; i / 320 adds the row number, so pixel 320 is
            // 2241 % 256 = 193.
            p->pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
        }
        for (int i = 0; i < 256; ++i) {
            // The components run differently, so swapped channels would show: entry 100 is 36, 27,
            // 25.
            p->palette[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64),
                             static_cast<uint8_t>(i / 4)};
        }
        std::string dir = test::make_temp_dir();
        std::string file = dir + "/shot.png";
        std::string error;
        ASSERT_TRUE(host::write_png(*p, file, error)) << error;

        test::png_file png = test::read_png(file);
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, 320u);
        EXPECT_EQ(png.height, static_cast<uint32_t>(height));
        EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(png.bit_depth, 8);
        ASSERT_EQ(png.palette.size(), 256u);
        for (int i = 0; i < 256; ++i) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(png.palette[i][c], host::dac_to_8bit(p->palette[i][c])) << i;
            }
        }
        EXPECT_EQ(png.palette[63][0], 255);
        ASSERT_EQ(png.pixels.size(), 320u * height);
        // Compares just the picture's own pixels, 64000 of them at height 200.
        EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), p->pixels.begin()));
        std::remove(file.c_str());
        std::remove(dir.c_str());
    }
}

TEST(screenshot, refuses_text_mode_and_unwritable_files) {
    auto p = std::make_unique<pc::picture>();
    std::string error;
    EXPECT_FALSE(host::write_png(*p, "/tmp/never-written.png", error));
    EXPECT_NE(error.find("text mode"), std::string::npos);
    // With a size set the picture is no longer text mode, so this refusal comes from the missing
    // directory.
    p->width = 320;
    p->height = 200;
    error.clear();
    EXPECT_FALSE(host::write_png(*p, "/nonexistent-dir/shot.png", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
