#pragma once
// The window's size at the start: a size that suits the desktop, at which
// the pictures are drawn at whole scales where the shape allows it.

namespace host {

// The scale chosen, and whether it is less than the one asked for.
struct window_scale {
    int scale = 1;         // the window is the picture's size times this
    bool reduced = false;  // the scale asked for did not fit and was taken down
};

// `asked` 0 chooses the largest scale whose window fits in 90 % of the
// desktop's usable area; a scale asked for stands unless its window is
// larger than the usable area, when it becomes the largest that fits. At
// least 1, whatever the desktop.
window_scale choose_window_scale(int asked, int usable_width, int usable_height, int base_width,
                                 int base_height);

// The window's size, and the scale asked for as it stands.
struct window_size {
    int width = 0;       // in pixels across
    int height = 0;      // in pixels down
    window_scale asked;  // --scale as it stands, when one was asked for
};

// The size a window opens at on a desktop whose usable area is
// `usable_width` x `usable_height`, at 4:3 when `aspect`, else with square
// pixels (the shape of 320 x 200). A scale asked for is a window of 320 x 240
// (or 320 x 200) times it, taken down as choose_window_scale does. Without
// one, the largest window in 90 % of the desktop among those at which one of
// the pictures is at a whole scale across: the 320-wide pictures (mode 13h,
// the unchained mode) at 320 x 240 times k, the 720 x 400 text at 720 x 540
// times k; with square pixels 320 x 200 and 720 x 400 times k, at which both
// are at whole scales. At least the size of scale 1. The window host calls it
// once, as the window opens.
window_size choose_window_size(int asked, int usable_width, int usable_height, bool aspect);

}  // namespace host
