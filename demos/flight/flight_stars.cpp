// The flight star field: the stars always approach, drift by the flight
// controls' drift_x and drift_y, and live while they are in front of the
// viewer and inside the shown rectangle.

#include "demos/star_field.h"
#include "demos/star_lanes.h"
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

// Both versions of the star step spawn through here, so they draw random numbers in the same
// order: x, y, then depth. Changing that order changes the field that a given random sequence
// produces.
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
    // The division is done in integers, so a drift of 35 moves nothing, 72 gives a step of -2 and
    // -40 a step of 1.
    int drift_step_x = -(drift_x / 36);
    int drift_step_y = -(drift_y / 36);
    for (int16_t i = 0; i < star_count; ++i) {
        star& s = stars[i];
        if (s.active == 0) {
            place_new_star(s);
        } else {
            s.z = add_rounded_once(s.z, depth_step);
        }
        // A star that comes too near is marked here but still moved, projected and plotted in this
        // pass; the next pass replaces it. A star that was at depth 1 or more is thus at about 0.9
        // or more when projected, which keeps the division away from zero.
        if (s.z < nearest_depth) {
            s.active = 0;
        }
        s.x = add_rounded_once(s.x, drift_step_x);
        s.y = add_rounded_once(s.y, drift_step_y);
        int32_t sx = project_star(s.x, s.z, 160);
        int32_t sy = project_star(s.y, s.z, 100);
        // The age goes up before the color is chosen, so a new star is first plotted with age 1.
        s.age = static_cast<int16_t>(s.age + 1);
        if (sx < rect_min_x || sx > rect_max_x || sy < rect_min_y || sy > rect_max_y) {
            s.active = 0;
        }
        plot_star(sx, sy, fading_star_color(s.age));
    }
}

#if VGA3D_SSE2

// Does the reference loop's step on groups of four stars. Dead stars must be replaced before the
// depth step, because the spawned mask decides which lanes keep their depth. The nearness and
// rectangle tests use the moved values, and their outcome is stored with the new age for the next
// frame.
void move_stars() {
    using namespace star_lanes;
    // Whole pixels a frame: the integer quotients, truncated toward zero.
    const double drift_step_x = -(drift_x / 36);
    const double drift_step_y = -(drift_y / 36);
    // The plot target is fetched once and serves every group of this frame.
    const plot_target target = frame_plot_target();
    for_each_four_stars([&](star* group, int rows) __attribute__((always_inline)) {
        four_stars s = load_stars(group, rows);
        int spawned = spawn_dead(group, s, rows, place_new_star);
        // A new star keeps its depth this frame.
        __m128 z = keep_lanes(spawned, s.z, add_rounded_once4(s.z, depth_step));
        __m128 x = add_rounded_once4(s.x, drift_step_x);
        __m128 y = add_rounded_once4(s.y, drift_step_y);
        __m128i positions = project4(x, y, z);
        __m128 near = _mm_cmplt_ps(z, _mm_set1_ps(nearest_depth));
        __m128i inside = within(positions, rect_min_x, rect_max_x, rect_min_y, rect_max_y);
        __m128i active_age = next_active_age(s.active_age, inside, near);
        store_stars(group, {x, y, z, active_age}, rows);
        plot_stars(target, positions, active_age, rows, fading_star_color);
    });
}

#else

void move_stars() {
    move_stars_reference();
}

#endif
