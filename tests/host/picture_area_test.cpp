#include "host/window/picture_area.h"

#include <gtest/gtest.h>

namespace {

struct fit_case {
    const char* name;
    int output_width, output_height, picture_width, picture_height;
    bool aspect;
    host::picture_area area;
};

TEST(picture_area, the_picture_is_as_large_as_fits_at_its_shape_and_centred) {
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

struct factors_case {
    const char* name;
    int picture_width, picture_height, area_width, area_height;
    int across, down;
    bool exact;
};

TEST(picture_area, whole_factors_never_pass_the_area_so_the_last_step_only_enlarges) {
    const factors_case cases[] = {
        {"mode 13h at 4:3, 1280 x 960", 320, 200, 1280, 960, 4, 4, false},
        {"text at 4:3, 1280 x 960", 720, 400, 1280, 960, 1, 2, false},
        {"text at 4:3, 1440 x 1080", 720, 400, 1440, 1080, 2, 2, false},
        {"unchained at 4:3, 1280 x 960", 320, 400, 1280, 960, 4, 2, false},
        {"mode 13h at a whole 4:3 scale", 320, 200, 1600, 1200, 5, 6, true},
        {"text at a whole scale of square pixels", 720, 400, 1440, 800, 2, 2, true},
        {"one pixel short of the next factor", 320, 200, 1279, 959, 3, 4, false},
        {"an area smaller than the picture", 320, 200, 200, 150, 1, 1, false},
        {"the picture's own size", 320, 200, 320, 200, 1, 1, true},
        {"no picture", 0, 0, 1280, 960, 1, 1, false},
    };
    for (const factors_case& c : cases) {
        SCOPED_TRACE(c.name);
        host::whole_factors f = host::whole_factors_inside(c.picture_width, c.picture_height,
                                                           c.area_width, c.area_height);
        EXPECT_EQ(f.across, c.across);
        EXPECT_EQ(f.down, c.down);
        EXPECT_EQ(f.exact, c.exact);
        if (c.picture_width > 0 && c.area_width >= c.picture_width) {
            EXPECT_LE(c.picture_width * f.across, c.area_width);
            EXPECT_LE(c.picture_height * f.down, c.area_height);
        }
    }
}

}  // namespace
