#pragma once
// Colours of a picture fitted to 256 palette entries, at the DAC's 6 bits a
// component (what a PCX palette entry shows after the loader's shift by 2):
// a palette made for a picture, and the nearest entry of a palette for a
// colour. Host-side code for vga3d-pcx.

#include <array>
#include <cstdint>
#include <vector>

namespace palette_match {

using rgb = std::array<uint8_t, 3>;

// A colour as the DAC shows it: each component shifted right by 2.
inline rgb shown(rgb c) {
    return {static_cast<uint8_t>(c[0] >> 2), static_cast<uint8_t>(c[1] >> 2),
            static_cast<uint8_t>(c[2] >> 2)};
}

// At most `room` 8-bit colours for `colours`: each colour the DAC shows
// apart, in the order they first come, when there are no more than room of
// them (the first 8-bit colour of each); else as many as room, by median
// cut of the colours as shown, each the mean of the colours it stands for.
std::vector<rgb> make_palette(const std::vector<rgb>& colours, std::size_t room);

// The entry from `first` on of the palette (256 colours as shown, 0..63)
// nearest to the colour as shown, by squared distance; the lowest such.
int nearest(const std::vector<rgb>& shown_palette, rgb colour_shown, int first);

}  // namespace palette_match
