// The flight star field: the stars always approach, drift by the flight
// controls' drift_x and drift_y, and live while they are in front of the
// viewer and inside the shown rectangle.

#include "demos/star_field.h"
#include "demos/star_motion.h"
#include "platform/random.h"

namespace {

constexpr double depth_step = -0.1;
constexpr float nearest_depth = 1.0f;
constexpr int16_t rect_min_x = 10;
constexpr int16_t rect_max_x = 309;
constexpr int16_t rect_min_y = 10;
constexpr int16_t rect_max_y = 189;

}  // namespace

void spawn_star(int16_t index) {
    if (index < 0 || index >= star_count) {
        return;
    }
    star& s = stars[index];
    s.x = static_cast<float>(random_next() % 630 - 305);
    s.y = static_cast<float>(random_next() % 390 - 185);
    s.z = static_cast<float>(random_next() % 10 + 5);
    s.active = 1;
    s.age = 0;
}

void move_stars() {
    // Whole pixels a frame: the integer quotients, truncated toward zero.
    int drift_step_x = -(drift_x / 36);
    int drift_step_y = -(drift_y / 36);
    for (int16_t i = 0; i < star_count; ++i) {
        star& s = stars[i];
        if (s.active == 0) {
            spawn_star(i);
        } else {
            s.z = add_rounded_once(s.z, depth_step);
        }
        if (s.z < nearest_depth) {
            s.active = 0;
        }
        s.x = add_rounded_once(s.x, drift_step_x);
        s.y = add_rounded_once(s.y, drift_step_y);
        int32_t sx = project_star(s.x, s.z, 160);
        int32_t sy = project_star(s.y, s.z, 100);
        s.age = static_cast<int16_t>(s.age + 1);
        if (sx < rect_min_x || sx > rect_max_x || sy < rect_min_y || sy > rect_max_y) {
            s.active = 0;
        }
        plot_star(sx, sy, fading_star_color(s.age));
    }
}
