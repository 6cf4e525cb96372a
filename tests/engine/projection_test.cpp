/*
 * Checks that project_four and project_point agree, and that both handle the limits of the screen
 * coordinates. The first test compares the two on random points and scales, so it shows agreement
 * but not that either is right. The second supplies that part with a table of fixed results for
 * project_four, including saturation, points that are not in front of the viewer, infinities and
 * NaN.
 */
#include "engine/projection.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/float_samples.h"

namespace {

// A point of the kinds a facet holds: mostly in front of the viewer, some at
// or behind it, some far off the screen, some not numbers at all.
point_3d any_point(std::mt19937& random) {
    point_3d p{float_samples::any(random), float_samples::any(random), float_samples::any(random),
               float_samples::any(random)};
    // One point in four gets a depth in front of the viewer and one in four a depth around zero;
    // the other half keep the z drawn above.
    switch (random() % 4) {
        case 0:
            p.z = std::uniform_real_distribution<float>(1e-3f, 4000.0f)(random);
            break;
        case 1:
            p.z = std::uniform_real_distribution<float>(-10.0f, 10.0f)(random);
            break;
        default:
            break;
    }
    return p;
}

float any_scale(std::mt19937& random) {
    return random() % 8 == 0 ? float_samples::any(random)
                             : std::uniform_real_distribution<float>(50.0f, 400.0f)(random);
}

TEST(projection_test, four_at_once_are_each_projected_as_one) {
    // The fixed seed makes every run use the same points, so a trial number from a failure can be
    // found again.
    std::mt19937 random(4711);
    for (int trial = 0; trial < 100000; ++trial) {
        point_3d p[4];
        for (point_3d& q : p) {
            q = any_point(random);
        }
        const float horizontal = any_scale(random);
        // Every third trial ties the two scales together by the ratio 0.8, the same as the 200 and
        // 160 used in the table below.
        const float vertical = trial % 3 == 0 ? horizontal * 0.8f : any_scale(random);
        screen_quad four;
        const unsigned projected = project_four(p, horizontal, vertical, &four);
        // Bit k stands for point k, so nothing above the lowest four bits may be set.
        ASSERT_EQ(projected & ~0b1111u, 0u);
        for (int k = 0; k < 4; ++k) {
            int16_t x = 0;
            int16_t y = 0;
            const bool one = project_point(p[k], horizontal, vertical, &x, &y);
            ASSERT_EQ(((projected >> k) & 1) != 0, one)
                << trial << " point " << k << ": " << p[k].x << " " << p[k].y << " " << p[k].z;
            // Coordinates are compared only for points that project; for the others just the
            // cleared bit counts.
            if (one) {
                ASSERT_EQ(four.x[k], x) << trial << " point " << k;
                ASSERT_EQ(four.y[k], y) << trial << " point " << k;
            }
        }
    }
}

TEST(projection_test, the_centre_the_edges_and_what_does_not_project) {
    struct example {
        point_3d p;
        bool projects;
        int16_t x, y;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const example examples[] = {
        {{0, 0, 100, 1}, true, 160, 100},
        {{-100, 50, 200, 1}, true, 60, 60},           // 160 - 100, 100 - 50 * 0.8
        {{1e30f, -1e30f, 1, 1}, true, 32767, 32767},  // saturated
        {{-1e30f, 1e30f, 1, 1}, true, -32768, -32768},
        {{0, 0, -0.0f, 1}, false, 0, 0},
        {{0, 0, -5, 1}, false, 0, 0},
        {{0, 0, nan, 1}, false, 0, 0},
        {{nan, 0, 100, 1}, false, 0, 0},
        {{inf, 0, inf, 1}, false, 0, 0},  // inf / inf
        {{inf, 0, 100, 1}, true, 32767, 100},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(testing::Message() << e.p.x << " " << e.p.y << " " << e.p.z);
        // The same point fills all four places, so the mask must be all ones or zero, and a fault
        // in a single place shows.
        const point_3d four[4] = {e.p, e.p, e.p, e.p};
        screen_quad s;
        // The centre is (160, 100) and y grows downwards on the screen, which is why a large
        // positive y saturates at -32768.
        EXPECT_EQ(project_four(four, 200.0f, 160.0f, &s), e.projects ? 0b1111u : 0u);
        if (e.projects) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(s.x[k], e.x);
                EXPECT_EQ(s.y[k], e.y);
            }
        }
    }
}

}  // namespace
