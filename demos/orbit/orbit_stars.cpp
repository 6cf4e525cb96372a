// The orbit star field: the stars approach while the camera looks one way
// round the circle and recede while it looks the other way, drift with the
// camera's x position, and live at most about 100 frames.

#include "demos/star_field.h"
#include "demos/star_lanes.h"
#include "demos/star_motion.h"
#include "engine/camera.h"
#include "engine/fast_paths.h"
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

void place_new_star(star& s) {
    s.x = static_cast<float>(random_next() % 620 - 310);
    s.y = static_cast<float>(random_next() % 380 - 190);
    s.z = static_cast<float>(random_next() % 10 + 5);
    s.active = 1;
    s.age = 0;
}

}  // namespace

void spawn_orbit_star(int16_t index) {
    if (index < 0 || index >= star_count) {
        return;
    }
    place_new_star(stars[index]);
}

void move_orbit_stars_reference() {
    bool receding = stars_recede();
    double depth_step = receding ? 0.1 : -0.1;
    // Both factors are floats, so their product is exact in a double.
    double drift = static_cast<double>(view_point.x) * static_cast<double>(drift_share);
    for (int16_t i = 0; i < star_count; ++i) {
        star& s = stars[i];
        if (s.active == 0) {
            place_new_star(s);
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

#if VGA3D_SSE2

void move_orbit_stars() {
    using namespace star_lanes;
    bool receding = stars_recede();
    double depth_step = receding ? 0.1 : -0.1;
    // Both factors are floats, so their product is exact in a double.
    double drift = static_cast<double>(view_point.x) * static_cast<double>(drift_share);
    const plot_target target = frame_plot_target();
    for_each_four_stars([&](star* group, int rows) __attribute__((always_inline)) {
        four_stars s = load_stars(group, rows);
        int spawned = spawn_dead(group, s, rows, place_new_star);
        // A new star keeps its depth this frame; y never drifts.
        __m128 z = keep_lanes(spawned, s.z, add_rounded_once4(s.z, depth_step));
        __m128 x = add_rounded_once4(s.x, -drift);
        __m128i positions = project4(x, s.y, z);
        __m128 out_of_depth = _mm_or_ps(_mm_cmplt_ps(z, _mm_set1_ps(nearest_depth)),
                                        _mm_cmpgt_ps(z, _mm_set1_ps(farthest_depth)));
        // The age limit applies to the age before this frame's.
        __m128i too_old =
            _mm_cmpgt_epi32(_mm_srai_epi32(s.active_age, 16), _mm_set1_epi32(age_limit));
        __m128 dies = _mm_or_ps(out_of_depth, _mm_castsi128_ps(too_old));
        __m128i inside = within(positions, rect_min_x, rect_max_x, rect_min_y, rect_max_y);
        __m128i active_age = next_active_age(s.active_age, inside, dies);
        store_stars(group, {x, s.y, z, active_age}, rows);
        plot_stars(target, positions, active_age, rows,
                   receding ? rising_star_color : fading_star_color);
    });
}

#else

void move_orbit_stars() {
    move_orbit_stars_reference();
}

#endif
