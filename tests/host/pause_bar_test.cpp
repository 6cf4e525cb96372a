/*
 * Checks host::make_bar, which draws a text into an image, and host::draw_bar_over, which scales
 * that image and blends it onto a picture. Both tests work out each pixel's expected colour
 * themselves and count the mismatches, so a fault gives one failure instead of thousands.
 */
#include "host/window/pause_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/bios_font.h"

namespace {

TEST(pause_bar, shows_its_text_in_the_vga_glyphs_on_a_margin_of_ground) {
    const std::string text = host::pause_text;
    host::bar_image bar = host::make_bar(text);
    // Glyphs are 8 by 16, with margins of 8 at the sides and 4 above and below: 26 characters make
    // 224 by 24.
    ASSERT_EQ(bar.width, static_cast<int>(text.size()) * 8 + 16);
    ASSERT_EQ(bar.height, 16 + 8);
    ASSERT_EQ(bar.argb.size(), static_cast<std::size_t>(bar.width * bar.height));
    int wrong = 0;
    for (int y = 0; y < bar.height; ++y) {
        for (int x = 0; x < bar.width; ++x) {
            int gx = x - 8, gy = y - 4;
            bool ink = false;
            // The bounds come first because gx is negative in the left margin and would give a
            // negative shift. The top bit is the leftmost pixel: gx 10 is the second character,
            // mask 0x80 >> 2.
            if (gx >= 0 && gx < static_cast<int>(text.size()) * 8 && gy >= 0 && gy < 16) {
                auto code = static_cast<uint8_t>(text[static_cast<std::size_t>(gx / 8)]);
                ink = (pc::vga_font_glyphs[code][gy] & (0x80 >> (gx % 8))) != 0;
            }
            wrong += bar.argb[static_cast<std::size_t>(y * bar.width + x)] !=
                     (ink ? host::bar_ink : host::bar_ground);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(text, "PAUSED - Alt+Pause goes on");
}

TEST(pause_bar, lies_over_the_top_of_the_picture_blended_and_clipped) {
    host::bar_image bar = host::make_bar(host::pause_text);
    // The scale is the one draw_bar_over must choose by itself. In the last row the bar is wider
    // than the picture, left is -62, and both sides are clipped.
    struct {
        int width, height, scale;
    } cases[] = {{640, 480, 1}, {1280, 960, 2}, {1279, 960, 1}, {1920, 1440, 3}, {100, 30, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        constexpr uint32_t picture = 0xff3060c0u, guard = 0x12345678u;
        // Three spare columns and a spare row keep the guard value, so writing outside the picture
        // shows.
        std::size_t pitch = static_cast<std::size_t>(c.width) + 3;
        std::vector<uint32_t> out(pitch * static_cast<std::size_t>(c.height + 1), guard);
        for (int y = 0; y < c.height; ++y) {
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(y * pitch), c.width, picture);
        }
        host::draw_bar_over(bar, out.data(), pitch, c.width, c.height);
        int left = (c.width - bar.width * c.scale) / 2, top = bar.height * c.scale / 2;
        // The ink is white; the ground is its dark grey over the picture;
        // outside the bar the picture is as it was, and past it nothing.
        uint32_t ground = 0xff000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t a = host::bar_ground >> 24;
            // Adding 127 rounds to nearest: alpha 128 over 0x60 with a ground channel of 0 gives
            // 12319 / 255 = 48.
            uint32_t mixed = ((host::bar_ground >> shift & 0xffu) * a +
                              (picture >> shift & 0xffu) * (255 - a) + 127) /
                             255;
            ground |= mixed << shift;
        }
        int wrong = 0;
        for (int y = 0; y <= c.height; ++y) {
            for (std::size_t x = 0; x < pitch; ++x) {
                uint32_t want = guard;
                if (y < c.height && x < static_cast<std::size_t>(c.width)) {
                    int bx = (static_cast<int>(x) - left), by = y - top;
                    bool in_bar =
                        bx >= 0 && by >= 0 && bx < bar.width * c.scale && by < bar.height * c.scale;
                    want = picture;
                    if (in_bar) {
                        uint32_t p = bar.argb[static_cast<std::size_t>(by / c.scale) * bar.width +
                                              bx / c.scale];
                        want = p == host::bar_ink ? host::bar_ink : ground;
                    }
                }
                wrong += out[static_cast<std::size_t>(y) * pitch + x] != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
