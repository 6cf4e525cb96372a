/*
 * Turns text into a small ARGB picture, then blends that picture over a frame. The two steps share
 * only the bar_image: make_bar sizes it and fills every pixel, and draw_bar_over reads it with
 * bar.width as the row stride, repeating pixels to enlarge it.
 */
#include "host/window/pause_bar.h"

#include <algorithm>

#include "platform/bios_font.h"

namespace host {
namespace {

constexpr int glyph_width = 8;
constexpr int glyph_height = 16;
constexpr int margin_x = 8;
constexpr int margin_y = 4;

}  // namespace

bar_image make_bar(const std::string& text) {
    bar_image bar;
    bar.width = static_cast<int>(text.size()) * glyph_width + 2 * margin_x;
    bar.height = glyph_height + 2 * margin_y;
    bar.argb.assign(static_cast<std::size_t>(bar.width) * bar.height, bar_ground);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps characters above 127 from becoming a negative index where char is signed.
        const uint8_t* glyph = pc::vga_font_glyphs[static_cast<uint8_t>(text[i])];
        int left = margin_x + static_cast<int>(i) * glyph_width;
        for (int y = 0; y < glyph_height; ++y) {
            for (int x = 0; x < glyph_width; ++x) {
                if ((glyph[y] & (0x80 >> x)) != 0) {
                    bar.argb[static_cast<std::size_t>(margin_y + y) * bar.width + left + x] =
                        bar_ink;
                }
            }
        }
    }
    return bar;
}

void draw_bar_over(const bar_image& bar, uint32_t* out, std::size_t pitch, int width, int height) {
    if (bar.width <= 0 || bar.height <= 0 || width <= 0 || height <= 0) {
        return;
    }
    // The 26 characters of pause_text make a bar of 224 x 24; a picture 1920 across gives k = 3,
    // so 672 x 72 at left 624, top 36.
    int k = std::max(1, width / 640);
    while (k > 1 && bar.width * k > width) {
        --k;
    }
    // Negative when the bar is too wide even at scale 1; the loop bounds below then cut both
    // sides.
    int left = (width - bar.width * k) / 2;
    int top = bar.height * k / 2;
    for (int y = std::max(0, top); y < std::min(height, top + bar.height * k); ++y) {
        const uint32_t* from =
            bar.argb.data() + static_cast<std::size_t>((y - top) / k) * bar.width;
        uint32_t* line = out + static_cast<std::size_t>(y) * pitch;
        for (int x = std::max(0, left); x < std::min(width, left + bar.width * k); ++x) {
            uint32_t p = from[(x - left) / k];
            uint32_t a = p >> 24;
            uint32_t under = line[x];
            uint32_t mixed = 0xff000000u;
            // Adding 127 rounds to nearest, and the quotient never passes 255, so no channel
            // spills into the next.
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t c =
                    ((p >> shift & 0xffu) * a + (under >> shift & 0xffu) * (255 - a) + 127) / 255;
                mixed |= c << shift;
            }
            line[x] = mixed;
        }
    }
}

}  // namespace host
