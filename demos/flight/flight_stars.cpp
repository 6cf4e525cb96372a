// The flight star field: the stars always approach, drift by the flight
// controls' drift_x and drift_y, and live while they are in front of the
// viewer and inside the shown rectangle.

#include "demos/star_field.h"
#include "demos/star_groups.h"
#include "demos/star_motion.h"
#include "engine/fast_paths.h"
#include "platform/random.h"

namespace {

constexpr double depth_step = -0.1;
constexpr float nearest_depth = 1.0f;
constexpr int16_t rect_min_x = 10;
constexpr int16_t rect_max_x = 309;
constexpr int16_t rect_min_y = 10;
constexpr int16_t rect_max_y = 189;

void place_new_star(star& s) {
    s.x = static_cast<float>(random_next() % 630 - 305);
    s.y = static_cast<float>(random_next() % 390 - 185);
    s.z = static_cast<float>(random_next() % 10 + 5);
    s.active = 1;
    s.age = 0;
}

}  // namespace

void spawn_star(int16_t index) {
    if (index < 0 || index >= star_count) {
        return;
    }
    place_new_star(stars[index]);
}

void move_stars_reference() {
    int drift_step_x = -(drift_x / 36);
    int drift_step_y = -(drift_y / 36);
    for (int16_t i = 0; i < star_count; ++i) {
        star& s = stars[i];
        if (s.active == 0) {
            place_new_star(s);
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

#if VGA3D_SSE2

AVX2_CLONES void move_stars() {
    using namespace star_lanes;
    // Whole pixels a frame: the integer quotients, truncated toward zero.
    const drift_step drift_step_x = make_drift_step(-(drift_x / 36));
    const drift_step drift_step_y = make_drift_step(-(drift_y / 36));
    bool drifting = !drift_step_x.still || !drift_step_y.still;
    const plot_target target = frame_plot_target();
    const window rect = make_window(rect_min_x, rect_max_x, rect_min_y, rect_max_y);
    for_each_four_stars([&](star* group, int lanes) STAR_GROUP_INLINE {
        four_stars s = load_stars(group, lanes);
        int unborn = spawn_unborn(group, s, place_new_star);
        sum4 z = quick_sum4(s.z, depth_step);
        sum4 x = quick_drift4(s.x, drift_step_x);
        sum4 y = quick_drift4(s.y, drift_step_y);
        bool moved_sideways = drifting;
        if (!all_quick(_mm_and_ps(_mm_and_ps(z.quick, x.quick), y.quick))) [[unlikely]] {
            settle(z, s.z, depth_step);
            settle(x, s.x, drift_step_x.value);
            settle(y, s.y, drift_step_y.value);
            moved_sideways = true;
        }
        if (unborn != 0) [[unlikely]] {
            z.value = keep_lanes(unborn, s.z, z.value);  // a new star keeps its depth
        }
        __m128i positions = project4(x.value, y.value, z.value);
        __m128 near = _mm_cmplt_ps(z.value, _mm_set1_ps(nearest_depth));
        __m128i active_age = next_active_age(s.active_age, within(positions, rect), near);
        store_moved(group, {x.value, y.value, z.value, active_age}, moved_sideways, lanes);
        plot_stars(target, positions, fading_colours(active_age), lanes, group, fading_star_color);
    });
}

#else

void move_stars() {
    move_stars_reference();
}

#endif
