#pragma once
// A picture of palette indices drawn into a true-colour area in one pass,
// sharp: as if enlarged by whole factors with nearest pixels and brought the
// rest of the way by a smooth step that mixes only the area pixel an edge
// runs through. At a whole scale it is a nearest-pixel copy and every pixel
// keeps its own colour; otherwise an edge is one pixel soft and the picture
// is never shrunk (unless the area is smaller than the picture itself).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// The colour of each palette index, 0xAARRGGBB (the windows give AA 0xff).
using colour_table = std::array<uint32_t, 256>;

// The scaler of one window: the tables of the last sizes fitted, kept for
// the next draws. The display thread owns it.
class sharp_scaler {
  public:
    // The sizes of the next draws: a picture of `picture_width` x
    // `picture_height` into an area of `area_width` x `area_height`. Cheap
    // when they are those of the last call; the windows call it before each
    // draw. Sizes under 1 draw nothing.
    void fit(int picture_width, int picture_height, int area_width, int area_height);

    // Draws the picture (`pixels`, picture_width x picture_height indices
    // row by row, at least that many) in `colours` into `out`: area_height
    // rows of area_width pixels, each row `pitch` pixels after the one
    // before (at least area_width). Nothing outside those rows is touched.
    void draw(const uint8_t* pixels, const colour_table& colours, uint32_t* out, std::size_t pitch);

    // The area's width as last fitted (0 when nothing is drawn).
    int area_width() const { return static_cast<int>(columns_.size()); }
    // The area's height as last fitted (0 when nothing is drawn).
    int area_height() const { return static_cast<int>(rows_.size()); }

  private:
    // Where an output column (or row) takes its colour: source pixel
    // `first`, blended with `second` by `weight` 256ths.
    struct tap {
        int first = 0;
        int second = 0;
        uint32_t weight = 0;  // 0: `first` alone
    };
    static std::vector<tap> taps(int source, int area);
    const uint32_t* scaled_row(const uint8_t* pixels, const colour_table& colours, int row,
                               int keep);

    int picture_width_ = 0;
    int picture_height_ = 0;
    std::vector<tap> columns_;
    std::vector<tap> rows_;
    // The last two source rows scaled across, by source row (-1: none).
    std::array<std::vector<uint32_t>, 2> scaled_;
    std::array<int, 2> scaled_row_ = {-1, -1};
};

}  // namespace host
