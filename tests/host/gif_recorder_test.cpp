#include "host/record/gif_recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/record/screenshot.h"
#include "tests/host/run.h"

namespace {

constexpr int frames = 12;

// Frame i: a dark background with a block that moves; the palette changes
// at frame 8, as a fade would.
void make_frame(pc::picture& p, int i) {
    p.width = 320;
    p.height = 200;
    std::fill(p.pixels.begin(), p.pixels.begin() + 64000, 3);
    for (int y = 50; y < 60; ++y) {
        for (int x = 10 * i; x < 10 * i + 20; ++x) {
            p.pixels[static_cast<std::size_t>(y) * 320 + x] = static_cast<uint8_t>(100 + i);
        }
    }
    for (int c = 0; c < 256; ++c) {
        uint8_t v = static_cast<uint8_t>(c % 64);
        p.palette[c] = {v, static_cast<uint8_t>(i < 8 ? 0 : 63), static_cast<uint8_t>(63 - v)};
    }
}

std::array<uint8_t, 3> colour(const ColorMapObject* map, int index) {
    const GifColorType& c = map->Colors[index];
    return {c.Red, c.Green, c.Blue};
}

TEST(gif_recorder, every_frame_in_the_vga_colours_at_70_hz) {
    std::string dir = test::make_temp_dir();
    std::string file = dir + "/run.gif";
    host::gif_recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(file, error)) << error;
    std::vector<std::unique_ptr<pc::picture>> shown;
    for (int i = 0; i < frames; ++i) {
        shown.push_back(std::make_unique<pc::picture>());
        make_frame(*shown.back(), i);
        recorder.add(*shown.back());
    }
    auto empty = std::make_unique<pc::picture>();
    recorder.add(*empty);  // no picture at all: left out
    ASSERT_TRUE(recorder.close(error)) << error;
    EXPECT_EQ(recorder.frames(), static_cast<uint32_t>(frames));

    int code = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 320);
    EXPECT_EQ(gif->SHeight, 200);
    ASSERT_EQ(gif->ImageCount, frames);
    ASSERT_NE(gif->SColorMap, nullptr);
    ASSERT_EQ(gif->SColorMap->ColorCount, 256);
    for (int c = 0; c < 256; ++c) {
        const auto& dac = shown[0]->palette[c];
        EXPECT_EQ(colour(gif->SColorMap, c),
                  (std::array<uint8_t, 3>{host::dac_to_8bit(dac[0]), host::dac_to_8bit(dac[1]),
                                          host::dac_to_8bit(dac[2])}));
    }
    EXPECT_EQ(colour(gif->SColorMap, 63)[0], 255);

    // Put the frames together as a viewer does and compare them with what was
    // shown, colour for colour; add up the delays.
    std::vector<std::array<uint8_t, 3>> canvas(64000);
    int total_cs = 0;
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE(i);
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        total_cs += control.DelayTime;
        EXPECT_GE(control.DelayTime, 1);
        EXPECT_LE(control.DelayTime, 2);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        EXPECT_EQ(image.ImageDesc.ColorMap != nullptr, i >= 8);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                canvas[static_cast<std::size_t>(d.Top + y) * 320 + d.Left + x] =
                    colour(map, image.RasterBits[y * d.Width + x]);
            }
        }
        bool same = true;
        for (std::size_t p = 0; p < canvas.size() && same; ++p) {
            const auto& dac = shown[i]->palette[shown[i]->pixels[p]];
            same = canvas[p] == std::array<uint8_t, 3>{host::dac_to_8bit(dac[0]),
                                                       host::dac_to_8bit(dac[1]),
                                                       host::dac_to_8bit(dac[2])};
        }
        EXPECT_TRUE(same);
    }
    EXPECT_EQ(total_cs, (frames * 100 + 35) / 70);  // 12 frames at 70 Hz: 17 hundredths
    DGifCloseFile(gif, &code);
    std::remove(file.c_str());
    std::remove(dir.c_str());
}

// A picture of `width` x `height` whose pixel (x, y) is in colour
// (x + 3y) % 256, so that both the column and the line show.
std::unique_ptr<pc::picture> patterned(int width, int height) {
    auto p = std::make_unique<pc::picture>();
    p->width = width;
    p->height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p->pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<uint8_t>((x + 3 * y) % 256);
        }
    }
    for (int c = 0; c < 256; ++c) {
        p->palette[c] = {static_cast<uint8_t>(c / 4), static_cast<uint8_t>(c % 64), 0};
    }
    return p;
}

TEST(gif_recorder, a_picture_of_another_size_is_shown_whole) {
    // Mode 13h, the unchained mode and text mode after one another: the
    // second picture fills the recording's screen by the nearest pixel.
    struct {
        int first_width, first_height, second_width, second_height;
    } cases[] = {
        {320, 200, 320, 400}, {320, 400, 320, 200}, {320, 200, 720, 400}, {720, 400, 320, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first_width) + "x" + std::to_string(c.first_height) +
                     " then " + std::to_string(c.second_width) + "x" +
                     std::to_string(c.second_height));
        std::string dir = test::make_temp_dir();
        std::string file = dir + "/run.gif";
        host::gif_recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(file, error)) << error;
        auto first = std::make_unique<pc::picture>();
        first->width = c.first_width;
        first->height = c.first_height;
        recorder.add(*first);
        auto second = patterned(c.second_width, c.second_height);
        recorder.add(*second);
        ASSERT_TRUE(recorder.close(error)) << error;

        int code = 0;
        GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        ASSERT_EQ(gif->SWidth, c.first_width);
        ASSERT_EQ(gif->SHeight, c.first_height);
        ASSERT_EQ(gif->ImageCount, 2);
        std::vector<uint8_t> canvas(static_cast<std::size_t>(c.first_width * c.first_height));
        for (int i = 0; i < 2; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const GifImageDesc& d = image.ImageDesc;
            for (int y = 0; y < d.Height; ++y) {
                for (int x = 0; x < d.Width; ++x) {
                    canvas[static_cast<std::size_t>(d.Top + y) * c.first_width + d.Left + x] =
                        image.RasterBits[y * d.Width + x];
                }
            }
        }
        int wrong = 0;
        for (int y = 0; y < c.first_height; ++y) {
            for (int x = 0; x < c.first_width; ++x) {
                int from_x = x * c.second_width / c.first_width;
                int from_y = y * c.second_height / c.first_height;
                wrong += canvas[static_cast<std::size_t>(y) * c.first_width + x] !=
                         (from_x + 3 * from_y) % 256;
            }
        }
        EXPECT_EQ(wrong, 0);
        DGifCloseFile(gif, &code);
        std::remove(file.c_str());
        std::remove(dir.c_str());
    }
}

TEST(gif_recorder, a_closing_picture_the_recording_already_shows_is_left_out) {
    std::string dir = test::make_temp_dir();
    std::string file = dir + "/run.gif";
    host::gif_recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(file, error)) << error;
    auto graphics = patterned(320, 200);
    recorder.add(*graphics);
    recorder.add(*graphics, true);
    EXPECT_EQ(recorder.frames(), 1u);
    auto text = patterned(720, 400);
    recorder.add(*text, true);
    EXPECT_EQ(recorder.frames(), 2u);
    ASSERT_TRUE(recorder.close(error)) << error;
    std::remove(file.c_str());
    std::remove(dir.c_str());
}

TEST(gif_recorder, delays_add_up_to_the_display_time) {
    int total = 0;
    for (uint32_t i = 0; i < 7000; ++i) {
        total += host::frame_delay_cs(i);
        ASSERT_EQ(total, static_cast<int>((uint64_t{i + 1} * 100 + 35) / 70)) << i;
    }
    EXPECT_EQ(total, 10000);  // 7000 frames are 100 seconds
}

TEST(gif_recorder, a_file_that_cannot_be_made_is_reported) {
    host::gif_recorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.open("/nonexistent-dir/run.gif", error));
    EXPECT_NE(error.find("/nonexistent-dir/run.gif"), std::string::npos);
}

}  // namespace
