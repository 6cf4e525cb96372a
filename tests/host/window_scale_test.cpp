#include "host/window/window_scale.h"

#include <gtest/gtest.h>

namespace {

// `asked` 0 means no request, which limits the window to 90 % of the desktop; a request may fill
// all of it. Asking 9 on 1920 x 1040 is cut to 4, as 1040 / 240 is 4.33.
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
    // 90 % of 1200 is 1080, which holds 200 lines five times.
    EXPECT_EQ(host::choose_window_scale(0, 1920, 1200, 320, 200).scale, 5);
}

struct size_case {
    const char* name;
    int asked, usable_width, usable_height;
    bool aspect;
    int width, height;
    bool reduced;
};

TEST(window_scale, the_window_opens_where_a_picture_is_at_a_whole_scale) {
    const size_case cases[] = {
        // 90 % of 1920 x 1080 is 1728 x 972: mode 13h four times across.
        {"full hd", 0, 1920, 1080, true, 1280, 960, false},
        {"full hd with a panel", 0, 1920, 1040, true, 960, 720, false},
        // 1152 x 921: text once across (720 x 540) is smaller than 13h's 960.
        {"1280 x 1024", 0, 1280, 1024, true, 960, 720, false},
        // 921 x 691: the text's 720 x 540 is larger than 13h's 640 x 480.
        {"1024 x 768", 0, 1024, 768, true, 720, 540, false},
        // 1440 x 1080: the text twice across beats 13h's 1280 x 960.
        {"1600 x 1200", 0, 1600, 1200, true, 1440, 1080, false},
        // 2304 x 1296: 1600 x 1200, mode 13h at 5 x 6, whole both ways.
        {"1440p", 0, 2560, 1440, true, 1600, 1200, false},
        {"4k", 0, 3840, 2120, true, 2240, 1680, false},
        {"a tiny desktop still gets scale 1", 0, 300, 200, true, 320, 240, false},
        // Square pixels: 720 x 400 times k holds both pictures whole.
        {"square pixels, full hd", 0, 1920, 1080, false, 1440, 800, false},
        {"square pixels, 1920 x 1200", 0, 1920, 1200, false, 1600, 1000, false},
        {"square pixels, 1024 x 768", 0, 1024, 768, false, 720, 400, false},
        {"asked, and it fits", 2, 1920, 1040, true, 640, 480, false},
        {"asked with square pixels", 3, 1920, 1040, false, 960, 600, false},
        {"asked past the desktop", 9, 1920, 1040, true, 1280, 960, true},
        {"asked past a tiny desktop", 3, 300, 200, true, 320, 240, true},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.name);
        host::window_size chosen =
            host::choose_window_size(c.asked, c.usable_width, c.usable_height, c.aspect);
        EXPECT_EQ(chosen.width, c.width);
        EXPECT_EQ(chosen.height, c.height);
        EXPECT_EQ(chosen.asked.reduced, c.reduced);
    }
}

}  // namespace
