#include "host/window/pause_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios_font.h"

namespace {

TEST(pause_bar, shows_its_text_in_the_vga_glyphs_on_a_margin_of_ground) {
    const std::string text = host::pause_text;
    host::bar_image bar = host::make_bar(text);
    ASSERT_EQ(bar.width, static_cast<int>(text.size()) * 8 + 16);
    ASSERT_EQ(bar.height, 16 + 8);
    ASSERT_EQ(bar.argb.size(), static_cast<std::size_t>(bar.width * bar.height));
    int wrong = 0;
    for (int y = 0; y < bar.height; ++y) {
        for (int x = 0; x < bar.width; ++x) {
            int gx = x - 8, gy = y - 4;
            bool ink = false;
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

}  // namespace
