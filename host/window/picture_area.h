#pragma once
// Where a window draws the picture and how it is enlarged there: 4:3 as a
// monitor of the time showed 320 x 200 (or square pixels), as large as
// fits, centred; enlarged by whole factors with nearest pixels, and the
// rest of the way, when the area is not a whole multiple, in one smooth
// step (sharp bilinear: an edge is at most one pixel soft).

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

// How a picture is enlarged before its last step to the area.
struct whole_factors {
    int across = 1;      // each pixel becomes this many columns
    int down = 1;        // and this many rows
    bool exact = false;  // the area is exactly that size: nothing more to do
};

// The largest whole factors that keep the enlarged picture inside an area of
// `area_width` x `area_height` (at least 1, where the area is smaller than
// the picture), so the smooth step only ever enlarges.
whole_factors whole_factors_inside(int picture_width, int picture_height, int area_width,
                                   int area_height);

}  // namespace host
