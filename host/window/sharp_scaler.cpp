#include "host/window/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// a and b mixed, `w` 256ths of b; opaque.
uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t v = 256 - w;
    uint32_t red_blue = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    uint32_t green = (((a & 0x00ff00u) * v + (b & 0x00ff00u) * w) >> 8) & 0x00ff00u;
    return 0xff000000u | red_blue | green;
}

}  // namespace

// Area pixel o covers picture pixels o * source / area to (o + 1) * source /
// area, in 1/area-ths of a picture pixel from `left` to `right`. Inside one
// picture pixel it takes that pixel's colour; where an edge between two runs
// through it, it mixes the two by how much of it each covers. A picture
// pixel covers area / source >= 1 area pixels, so an edge softens one pixel
// and nothing is shrunk; at a whole scale no pixel is mixed at all.
std::vector<sharp_scaler::tap> sharp_scaler::taps(int source, int area) {
    std::vector<tap> out(static_cast<std::size_t>(area));
    for (int o = 0; o < area; ++o) {
        int64_t left = int64_t{o} * source;
        int64_t right = left + source;
        int64_t first = left / area;
        int64_t edge = (first + 1) * area;  // where picture pixel `first` ends
        tap& t = out[static_cast<std::size_t>(o)];
        t.first = static_cast<int>(std::min<int64_t>(first, source - 1));
        t.second = t.first;
        if (right > edge && first + 1 < source) {
            t.second = t.first + 1;
            t.weight = static_cast<uint32_t>(((right - edge) * 256 + source / 2) / source);
            if (t.weight >= 256) {
                t.first = t.second;
                t.weight = 0;
            } else if (t.weight == 0) {
                t.second = t.first;
            }
        }
    }
    return out;
}

void sharp_scaler::fit(int picture_width, int picture_height, int area_width, int area_height) {
    if (picture_width < 1 || picture_height < 1 || area_width < 1 || area_height < 1) {
        picture_width = picture_height = area_width = area_height = 0;
    }
    if (picture_width == picture_width_ && picture_height == picture_height_ &&
        area_width == this->area_width() && area_height == this->area_height()) {
        return;
    }
    picture_width_ = picture_width;
    picture_height_ = picture_height;
    columns_ = area_width > 0 ? taps(picture_width, area_width) : std::vector<tap>{};
    rows_ = area_height > 0 ? taps(picture_height, area_height) : std::vector<tap>{};
    for (auto& row : scaled_) {
        row.assign(static_cast<std::size_t>(area_width), 0);
    }
    scaled_row_ = {-1, -1};
}

// Source row `row` across the area, kept while the next rows need it: the
// rows are drawn top to bottom, so the slot with the older row gives way,
// unless it holds `keep`, the row being blended with this one.
const uint32_t* sharp_scaler::scaled_row(const uint8_t* pixels, const colour_table& colours,
                                         int row, int keep) {
    for (std::size_t slot = 0; slot < scaled_.size(); ++slot) {
        if (scaled_row_[slot] == row) {
            return scaled_[slot].data();
        }
    }
    std::size_t slot = scaled_row_[0] <= scaled_row_[1] ? 0 : 1;
    if (scaled_row_[slot] == keep) {
        slot = 1 - slot;
    }
    const uint8_t* source = pixels + static_cast<std::size_t>(row) * picture_width_;
    uint32_t* out = scaled_[slot].data();
    for (std::size_t x = 0; x < columns_.size(); ++x) {
        const tap& t = columns_[x];
        uint32_t a = colours[source[t.first]];
        out[x] = t.weight == 0 ? a : blend(a, colours[source[t.second]], t.weight);
    }
    scaled_row_[slot] = row;
    return out;
}

void sharp_scaler::draw(const uint8_t* pixels, const colour_table& colours, uint32_t* out,
                        std::size_t pitch) {
    if (columns_.empty() || rows_.empty() || pitch < columns_.size()) {
        return;
    }
    scaled_row_ = {-1, -1};  // a new picture
    std::size_t width = columns_.size();
    for (std::size_t y = 0; y < rows_.size(); ++y) {
        const tap& t = rows_[y];
        uint32_t* line = out + y * pitch;
        const uint32_t* a = scaled_row(pixels, colours, t.first, -1);
        if (t.weight == 0) {
            std::memcpy(line, a, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* b = scaled_row(pixels, colours, t.second, t.first);
        for (std::size_t x = 0; x < width; ++x) {
            line[x] = blend(a[x], b[x], t.weight);
        }
    }
}

}  // namespace host
