#pragma once
// The bar a window draws over its picture while the machine is paused, so
// that the pause shows where there is no title (full screen). It is the
// host's own: never in video memory, screenshots or recordings.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// What the bar says.
constexpr const char* pause_text = "PAUSED - Alt+Pause goes on";

// A picture of the bar, in true colour with its see-through ground.
struct bar_image {
    int width = 0;               // in pixels
    int height = 0;              // in lines
    std::vector<uint32_t> argb;  // rows top to bottom, 0xAARRGGBB
};

// `text` in the VGA's 8 x 16 glyphs, white on a dark, slightly see-through
// ground with a margin round it.
bar_image make_bar(const std::string& text);

constexpr uint32_t bar_ink = 0xffffffffu;     // the text: white
constexpr uint32_t bar_ground = 0xe0202020u;  // round it: a dark grey, slightly see-through

}  // namespace host
