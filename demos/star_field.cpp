#include "demos/star_field.h"

#include <bit>
#include <cmath>

#include "demos/star_motion.h"

star stars[star_count];
int16_t drift_x = 0;
int16_t drift_y = 0;

float add_rounded_to_odd(double a, double b) {
    // Knuth's two-sum gives the nearest double s and the exact rest; when
    // the rest is not 0 the sum lies strictly between s and its neighbour on
    // the rest's side, and of those two the one with an odd last bit is the
    // sum rounded to odd. A double rounded to odd keeps 29 bits beyond a
    // float's 24, so rounding it to float rounds the exact sum just once.
    double s = a + b;
    double b_part = s - a;
    double rest = (a - (s - b_part)) + (b - b_part);
    if (rest != 0.0 && (std::bit_cast<uint64_t>(s) & 1u) == 0) {
        s = std::nextafter(s, rest > 0.0 ? HUGE_VAL : -HUGE_VAL);
    }
    return static_cast<float>(s);
}

namespace star_motion_detail {

plot_target plot_memo{far_null, 0, nullptr};

uint8_t* find_plot_pixels() {
    plot_memo.buffer = double_buffer;
    plot_memo.height = double_buffer_height;
    int lines = double_buffer_height < 200 ? double_buffer_height : 200;
    plot_memo.pixels = far_is_null(double_buffer) || lines <= 0
                           ? nullptr
                           : far_span(double_buffer, static_cast<uint32_t>(lines * 320));
    return plot_memo.pixels;
}

}  // namespace star_motion_detail
