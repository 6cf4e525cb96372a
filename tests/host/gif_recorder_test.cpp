/*
 * Records pictures with host::gif_recorder and reads the files back with giflib, to check that
 * pixels, colours and timing survive. A recording goes through open, then add with a picture and
 * the refresh it appears at, then close with the refresh the showing ends at; only after that is
 * the file decoded. Frames may cover part of the screen, so the tests lay them over one another on
 * a canvas before comparing. Refreshes come at 70 Hz while GIF delays count hundredths of a
 * second, so the timing checks are about rounding.
 */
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
        // The block is 20 wide and moves by 10, so frame 3 covers columns 30 to 49 and the
        // recorder must also put back the background in columns 20 to 29, which frame 2 had
        // covered.
        for (int x = 10 * i; x < 10 * i + 20; ++x) {
            p.pixels[static_cast<std::size_t>(y) * 320 + x] = static_cast<uint8_t>(100 + i);
        }
    }
    for (int c = 0; c < 256; ++c) {
        // DAC values run from 0 to 63, hence the remainder: colour 100 gets red 36 and blue 27. At
        // frame 8 green goes from 0 to 63 in all 256 entries at once.
        uint8_t v = static_cast<uint8_t>(c % 64);
        p.palette[c] = {v, static_cast<uint8_t>(i < 8 ? 0 : 63), static_cast<uint8_t>(63 - v)};
    }
}

std::array<uint8_t, 3> colour(const ColorMapObject* map, int index) {
    const GifColorType& c = map->Colors[index];
    return {c.Red, c.Green, c.Blue};
}

TEST(gif_recorder, a_picture_a_refresh_in_the_vga_colours_at_70_hz) {
    std::string dir = test::make_temp_dir();
    std::string file = dir + "/run.gif";
    host::gif_recorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(file, error)) << error;
    std::vector<std::unique_ptr<pc::picture>> shown;
    for (int i = 0; i < frames; ++i) {
        shown.push_back(std::make_unique<pc::picture>());
        make_frame(*shown.back(), i);
        recorder.add(*shown.back(), static_cast<uint64_t>(i));
    }
    auto empty = std::make_unique<pc::picture>();
    recorder.add(*empty, frames);  // no picture at all: left out
    // The last picture came at refresh 11, so closing at 12 gives it one refresh like the others.
    ASSERT_TRUE(recorder.close(frames, error)) << error;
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
    // The top of the DAC's scale must reach the top of the 8-bit one; merely multiplying by four
    // would stop at 252.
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
        // A refresh lasts 1.43 hundredths, so delays are cut at rounded times: refreshes 1, 2 and
        // 3 fall at 1, 3 and 4, which gives delays of 1, 2 and 1.
        EXPECT_GE(control.DelayTime, 1);
        EXPECT_LE(control.DelayTime, 2);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        // The screen's colour map is that of the first picture. Frames from 8 on have another
        // palette and need a map of their own.
        EXPECT_EQ(image.ImageDesc.ColorMap != nullptr, i >= 8);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                // The canvas keeps colours, not indices, because pixels left over from an earlier
                // frame keep the colours of that frame's map. After the change at frame 8, a frame
                // that covered only the moving block would leave the old green around it.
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
        // No two entries are alike: c / 4 holds the upper six bits of c and c % 64 the lower six,
        // which together give back the whole number.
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
        // The first picture matters for its size, which fixes the recording's screen; the second
        // then has to be scaled to fill it.
        first->width = c.first_width;
        first->height = c.first_height;
        recorder.add(*first, 0);
        auto second = patterned(c.second_width, c.second_height);
        recorder.add(*second, 1);
        ASSERT_TRUE(recorder.close(2, error)) << error;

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
                // Rounding down keeps the source inside the second picture: from 720 columns to
                // 320, x = 1 reads column 2 and x = 319 reads 717. From 320 to 720, neighbouring
                // columns repeat.
                int from_x = x * c.second_width / c.first_width;
                int from_y = y * c.second_height / c.first_height;
                // Wrong pixels are counted, so a bad scaling gives one failure and not one for
                // each pixel.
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

// The delays of a recording's frames, in hundredths of a second.
std::vector<int> delays_of(const std::string& file) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
    std::vector<int> delays;
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        // ASSERT macros return without a value and cannot be used here, so a bad file is noted as
        // a failure and gives an empty list.
        ADD_FAILURE() << "not a GIF: " << file;
    } else {
        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            delays.push_back(control.DelayTime);
        }
    }
    DGifCloseFile(gif, &code);
    return delays;
}

TEST(gif_recorder, each_picture_lasts_until_the_next_differs) {
    struct showing {
        int width;      // the picture: 320 x 200 or 720 x 400, patterned
        uint64_t from;  // the refresh it is added at
    };
    struct recording_case {
        const char* what;
        std::vector<showing> added;
        uint64_t end;
        std::vector<int> delays;
    };
    // Delays are differences of rounded times. In the first case the text comes at refresh 7,
    // which is 10 hundredths, and the close at 10, which is 14, hence 10 and 4. The hour is 360000
    // hundredths: five full delays of 65535 leave 32325.
    const recording_case cases[] = {
        // Added again unchanged: one frame, shown on until the text.
        {"the same picture twice, then another", {{320, 0}, {320, 5}, {720, 7}}, 10, {10, 4}},
        {"a refresh each", {{320, 0}, {720, 1}, {320, 2}}, 3, {1, 2, 1}},
        // Longer than a GIF delay holds (655.35 s): unchanged frames go on.
        {"an hour's showing",
         {{320, 0}, {720, 70 * 3600}},
         70 * 3600 + 70,
         {65535, 65535, 65535, 65535, 65535, 32325, 100}},
        // A close before the last picture's refresh is over still gives it one.
        {"closed at once", {{320, 4}}, 4, {1}},
    };
    for (const recording_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = test::make_temp_dir();
        std::string file = dir + "/run.gif";
        host::gif_recorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(file, error)) << error;
        for (const showing& s : c.added) {
            // The picture is destroyed as soon as add returns, so the recorder must have copied
            // whatever it still needs by then.
            recorder.add(*patterned(s.width, s.width == 320 ? 200 : 400), s.from);
        }
        ASSERT_TRUE(recorder.close(c.end, error)) << error;
        EXPECT_EQ(delays_of(file), c.delays);
        // Counts frames written, not pictures added: the hour's two pictures make seven.
        EXPECT_EQ(recorder.frames(), c.delays.size());
        std::remove(file.c_str());
        std::remove(dir.c_str());
    }
}

TEST(gif_recorder, delays_add_up_to_the_display_time_wherever_the_cuts_fall) {
    for (uint64_t step : {1, 2, 3, 4, 7, 69, 71}) {
        uint64_t total = 0;
        uint64_t refresh = 0;
        for (; refresh < 7000; refresh += step) {
            total += host::refresh_delay_cs(refresh, refresh + step);
            // Each end time is rounded on its own, so errors do not build up. With a step of 1, 70
            // refreshes add up to 100 hundredths, where rounding each 1.43 alone would give 70.
            ASSERT_EQ(total, ((refresh + step) * 100 + 35) / 70) << step << " " << refresh;
        }
    }
    EXPECT_EQ(host::refresh_delay_cs(0, 7000), 10000u);  // 7000 refreshes are 100 seconds
}

TEST(gif_recorder, a_file_that_cannot_be_made_is_reported) {
    host::gif_recorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.open("/nonexistent-dir/run.gif", error));
    EXPECT_NE(error.find("/nonexistent-dir/run.gif"), std::string::npos);
}

}  // namespace
