#include "host/window/pause_bar.h"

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

}  // namespace host
