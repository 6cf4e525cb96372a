#pragma once
// The window's size at the start: a whole scale of the 4:3 picture (320 x
// 240, or 320 x 200 with square pixels) that suits the desktop.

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

}  // namespace host
