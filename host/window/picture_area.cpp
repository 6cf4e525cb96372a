/*
 * Fits a shape into the output by trying the full width first and falling back to the full height,
 * in 64-bit integers so the products cannot overflow.
 */
#include "host/window/picture_area.h"

#include <algorithm>
#include <cstdint>

namespace host {

picture_area fit_picture(int output_width, int output_height, int picture_width, int picture_height,
                         bool aspect) {
    if (output_width <= 0 || output_height <= 0 || picture_width <= 0 || picture_height <= 0) {
        return {};
    }
    // The shape as a fraction, across over down.
    int64_t across = aspect ? 4 : picture_width;
    int64_t down = aspect ? 3 : picture_height;
    int64_t width = output_width;
    int64_t height = (width * down + across / 2) / across;
    // For 4:3 in 1920 x 1080 the full width would need 1440 lines, so the height becomes 1080, the
    // width 1440 and the left edge 240.
    if (height > output_height) {
        height = output_height;
        width = (height * across + down / 2) / down;
    }
    // A very long, thin shape can round to 0; it keeps at least one pixel.
    auto w = static_cast<int>(std::clamp<int64_t>(width, 1, output_width));
    auto h = static_cast<int>(std::clamp<int64_t>(height, 1, output_height));
    return {(output_width - w) / 2, (output_height - h) / 2, w, h};
}

}  // namespace host
