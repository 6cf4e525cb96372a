// The orbit star field: the stars approach while the camera looks one way
// round the circle and recede while it looks the other way, drift with the
// camera's x position, and live at most about 100 frames.

#include "demos/star_field.h"
#include "demos/star_motion.h"
#include "engine/camera.h"
#include "platform/random.h"

namespace {

constexpr float nearest_depth = 1.0f;
constexpr float farthest_depth = 15.0f;
constexpr int16_t age_limit = 100;
// The float nearest 1/36: the stars drift by this share of the camera's x.
constexpr float drift_share = 0.027777778f;
constexpr int16_t rect_min_x = 14;
constexpr int16_t rect_max_x = 305;
constexpr int16_t rect_min_y = 14;
constexpr int16_t rect_max_y = 185;

// Headings 91 to 270 look back past the model, so the stars recede and
// take the rising colour ramp.
bool stars_recede() {
    return view_angle_y >= 91 && view_angle_y <= 270;
}

}  // namespace

void spawn_orbit_star(int16_t index) {
    if (index < 0 || index >= star_count) {
        return;
    }
    star& s = stars[index];
    s.x = static_cast<float>(random_next() % 620 - 310);
    s.y = static_cast<float>(random_next() % 380 - 190);
    s.z = static_cast<float>(random_next() % 10 + 5);
    s.active = 1;
    s.age = 0;
}

void move_orbit_stars() {
    bool receding = stars_recede();
    double depth_step = receding ? 0.1 : -0.1;
    // Both factors are floats, so their product is exact in a double.
    double drift = static_cast<double>(view_point.x) * static_cast<double>(drift_share);
    for (int16_t i = 0; i < star_count; ++i) {
        star& s = stars[i];
        if (s.active == 0) {
            spawn_orbit_star(i);
        } else {
            s.z = add_rounded_once(s.z, depth_step);
        }
        if (s.z < nearest_depth || s.z > farthest_depth) {
            s.active = 0;
        }
        s.x = add_rounded_once(s.x, -drift);
        int32_t sx = project_star(s.x, s.z, 160);
        int32_t sy = project_star(s.y, s.z, 100);
        if (s.age > age_limit) {
            s.active = 0;
        }
        s.age = static_cast<int16_t>(s.age + 1);
        if (sx < rect_min_x || sx > rect_max_x || sy < rect_min_y || sy > rect_max_y) {
            s.active = 0;
        }
        plot_star(sx, sy, receding ? rising_star_color(s.age) : fading_star_color(s.age));
    }
}
