#pragma once
// The bar a window draws over its picture while the machine is paused, so
// that the pause shows where there is no title (full screen). It is the
// host's own: never in video memory, screenshots or recordings.

#include <cstddef>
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

// Lays `bar` over a picture of `width` x `height` pixels in `out` (rows
// `pitch` pixels apart), blended by its alpha: centred across, half its
// height below the top, at a whole scale of one per 640 pixels across but
// never wider than the picture (then clipped). The window calls it over
// each picture it draws while paused.
void draw_bar_over(const bar_image& bar, uint32_t* out, std::size_t pitch, int width, int height);

constexpr uint32_t bar_ink = 0xffffffffu;     // the text: white
constexpr uint32_t bar_ground = 0xe0202020u;  // round it: a dark grey, slightly see-through

}  // namespace host
