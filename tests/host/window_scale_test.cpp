#include "host/window/window_scale.h"

#include <gtest/gtest.h>

namespace {

struct scale_case {
    const char* name;
    int asked, usable_width, usable_height;
    int scale;
    bool reduced;
};

TEST(window_scale, the_largest_that_fits_unless_asked_and_never_past_the_desktop) {
    const scale_case cases[] = {
        // 90 % of 1920 x 1080 is 1728 x 972: 320 x 240 four times.
        {"full hd", 0, 1920, 1080, 4, false},
        {"full hd with a panel", 0, 1920, 1040, 3, false},
        {"4k", 0, 3840, 2120, 7, false},
        {"1366 x 768 with a panel", 0, 1366, 728, 2, false},
        {"a tiny desktop still gets scale 1", 0, 300, 200, 1, false},
        {"asked, and it fits", 2, 1920, 1040, 2, false},
        {"asked past 90 % but inside the desktop", 4, 1366, 1000, 4, false},
        {"asked past the desktop", 9, 1920, 1040, 4, true},
        {"asked past a tiny desktop", 3, 300, 200, 1, true},
    };
    for (const scale_case& c : cases) {
        SCOPED_TRACE(c.name);
        host::window_scale chosen =
            host::choose_window_scale(c.asked, c.usable_width, c.usable_height, 320, 240);
        EXPECT_EQ(chosen.scale, c.scale);
        EXPECT_EQ(chosen.reduced, c.reduced);
    }
    // Square pixels: the window is a scale of 320 x 200.
    EXPECT_EQ(host::choose_window_scale(0, 1920, 1040, 320, 200).scale, 4);
    EXPECT_EQ(host::choose_window_scale(0, 1920, 1200, 320, 200).scale, 5);
}

}  // namespace
