#pragma once
// Where a window draws the picture: 4:3 as a monitor of the time showed
// 320 x 200 (or square pixels), as large as fits, centred.

namespace host {

// A rectangle of the window's output, in pixels.
struct picture_area {
    int x = 0;       // the left edge
    int y = 0;       // the top edge
    int width = 0;   // in pixels across
    int height = 0;  // in pixels down
};

// The picture of `picture_width` x `picture_height` in an output of
// `output_width` x `output_height`: at 4:3 when `aspect`, else with square
// pixels. The windows call it at every draw, and map the pointer through
// it. Empty when either size is empty.
picture_area fit_picture(int output_width, int output_height, int picture_width, int picture_height,
                         bool aspect);

}  // namespace host
