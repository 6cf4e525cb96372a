/*
 * Checks that host::fit_picture gives the largest centred rectangle of the right shape within an
 * output.
 */
#include "host/window/picture_area.h"

#include <gtest/gtest.h>

namespace {

struct fit_case {
    const char* name;
    int output_width, output_height, picture_width, picture_height;
    // When true the shape is 4:3 whatever the picture's size in pixels; when false it is the
    // picture's own width to height.
    bool aspect;
    host::picture_area area;
};

TEST(picture_area, the_picture_is_as_large_as_fits_at_its_shape_and_centred) {
    // For 1920 by 1080 the height is the limit: 1080 * 4 / 3 = 1440 wide, x = (1920 - 1440) / 2 =
    // 240. For 1001 wide, 750.75 rounds to 751 and the offset 124.5 is cut to 124. A zero size
    // gives an empty area.
    const fit_case cases[] = {
        {"mode 13h filling a 4:3 window", 1280, 960, 320, 200, true, {0, 0, 1280, 960}},
        {"text in the same window is 4:3 too", 1280, 960, 720, 400, true, {0, 0, 1280, 960}},
        {"unchained, full screen on a wide desktop",
         1920,
         1080,
         320,
         400,
         true,
         {240, 0, 1440, 1080}},
        {"a tall window: bars above and below", 640, 720, 320, 200, true, {0, 120, 640, 480}},
        {"4:3 rounded to the nearest pixel", 1001, 1000, 320, 200, true, {0, 124, 1001, 751}},
        {"square pixels keep the picture's shape", 1440, 800, 320, 200, false, {80, 0, 1280, 800}},
        {"square pixels, text", 1440, 800, 720, 400, false, {0, 0, 1440, 800}},
        {"a window smaller than the picture", 200, 150, 320, 200, true, {0, 0, 200, 150}},
        {"no picture yet", 1280, 960, 0, 0, true, {0, 0, 0, 0}},
        {"a window of no size", 0, 960, 320, 200, true, {0, 0, 0, 0}},
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.name);
        host::picture_area a = host::fit_picture(c.output_width, c.output_height, c.picture_width,
                                                 c.picture_height, c.aspect);
        EXPECT_EQ(a.x, c.area.x);
        EXPECT_EQ(a.y, c.area.y);
        EXPECT_EQ(a.width, c.area.width);
        EXPECT_EQ(a.height, c.area.height);
    }
}

}  // namespace
