/*
 * Checks the vector routines against hand-worked numbers, and the point translation against a
 * plain float sum over random input. Results go to a caller's structure whose w is left alone,
 * except that dot product and length both return a pointer to the shared scalar_result. A caller
 * must therefore read or copy one scalar before asking for the next.
 */
#include "engine/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "tests/support/float_samples.h"

namespace {

TEST(vector_math_test, cross_product_follows_the_right_hand_and_keeps_w) {
    vector_3d x = {1, 0, 0, 0};
    vector_3d y = {0, 1, 0, 0};
    // The 9s must be overwritten, while the 7 in w has to survive the call.
    vector_3d out = {9, 9, 9, 7};
    cross_product_3d(&x, &y, &out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 1.0f);
    EXPECT_EQ(out.w, 7.0f);
    cross_product_3d(&y, &x, &out);
    EXPECT_EQ(out.z, -1.0f);

    // With no zero components each term counts: the result is (21 - 24, -(14 - 20), 12 - 15), or
    // (-3, 6, -3).
    vector_3d u = {2, 3, 4, 0};
    vector_3d v = {5, 6, 7, 0};
    cross_product_3d(&u, &v, &out);
    EXPECT_EQ(out.x, 3 * 7 - 4 * 6);
    EXPECT_EQ(out.y, -(2 * 7 - 4 * 5));
    EXPECT_EQ(out.z, 2 * 6 - 3 * 5);
}

TEST(vector_math_test, make_vector_is_to_minus_from_and_may_overwrite_either_input) {
    point_3d from = {1, 2, 3, 1};
    point_3d to = {4, 6, 8, 1};
    vector_3d out = {0, 0, 0, 5};
    make_vector_3d(&from, &to, &out);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 4.0f);
    EXPECT_EQ(out.z, 5.0f);
    EXPECT_EQ(out.w, 5.0f);

    // The output may be the same object as an input, here first the start point and then the end
    // point. The differences must still come from the original coordinates, so x is 4 - 1 = 3 in
    // the first case and y is 6 - 2 = 4 in the second.
    point_3d a = from;
    make_vector_3d(&a, &to, &a);
    EXPECT_EQ(a.x, 3.0f);
    EXPECT_EQ(a.z, 5.0f);
    point_3d b = to;
    make_vector_3d(&from, &b, &b);
    EXPECT_EQ(b.y, 4.0f);
}

TEST(vector_math_test, dot_and_length_ignore_w_and_share_one_result) {
    vector_3d a = {3, 4, 12, 0};
    vector_3d b = {3, 4, 12, 99};
    vector_3d c = {1, 2, 3, -5};
    float* dot = dot_product_3d(&a, &c);
    EXPECT_EQ(*dot, 3 + 8 + 36);
    EXPECT_EQ(*dot_product_3d(&b, &c), 47.0f);
    EXPECT_EQ(*vector_length_3d(&a), 13.0f);
    EXPECT_EQ(*vector_length_3d(&b), 13.0f);

    // The second call overwrites what the first pointer refers to: the 47 of the dot product is
    // gone and both pointers read 13.
    float* first = dot_product_3d(&a, &c);
    float* second = vector_length_3d(&a);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, &scalar_result);
    EXPECT_EQ(*first, 13.0f);
}

TEST(vector_math_test, length_is_the_double_square_root_stored_as_a_float) {
    vector_3d v = {1, 1, 1, 0};
    EXPECT_EQ(*vector_length_3d(&v), static_cast<float>(std::sqrt(3.0)));
    // 3e20 squared is 9e40, above the float limit of about 3.4e38, so the sum of squares has to be
    // kept in double. The root, 5e20, fits a float again.
    vector_3d big = {3e20f, 4e20f, 0, 0};  // squares beyond float range
    EXPECT_FLOAT_EQ(*vector_length_3d(&big), 5e20f);
}

TEST(vector_math_test, print_vector_writes_six_decimals_each_followed_by_a_blank) {
    point_3d v = {1, 2, 3, 1};
    ::testing::internal::CaptureStdout();
    print_vector(&v);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\n1.000000 2.000000 3.000000 1.000000 \n");
}

TEST(vector_math_test, translating_points_is_the_float_sum_of_each_coordinate) {
    std::mt19937 random(99);
    for (int trial = 0; trial < 2000; ++trial) {
        // The count runs from 0 to 24, so both an empty call and a full array can occur.
        const auto count = static_cast<int16_t>(random() % (24 + 1));
        point_3d from[24];
        point_3d to[24];
        point_3d before[24];
        for (int i = 0; i < 24; ++i) {
            from[i] = {float_samples::any(random), float_samples::any(random),
                       float_samples::any(random), float_samples::any(random)};
            // The targets start with random contents, and the copy in before shows later what the
            // call must leave alone: w, and the points from count onwards.
            to[i] = before[i] = {float_samples::any(random), float_samples::any(random),
                                 float_samples::any(random), float_samples::any(random)};
        }
        const vector_3d by = {float_samples::any(random), float_samples::any(random),
                              float_samples::any(random), float_samples::any(random)};
        translate_points(from, to, count, by);
        for (int i = 0; i < 24; ++i) {
            SCOPED_TRACE(testing::Message() << trial << " point " << i);
            const point_3d expected = i < count ? point_3d{from[i].x + by.x, from[i].y + by.y,
                                                           from[i].z + by.z, before[i].w}
                                                : before[i];
            ASSERT_TRUE(float_samples::same(to[i].x, expected.x));
            ASSERT_TRUE(float_samples::same(to[i].y, expected.y));
            ASSERT_TRUE(float_samples::same(to[i].z, expected.z));
            ASSERT_TRUE(float_samples::same(to[i].w, expected.w));
        }
        // The sources are still unchanged at this point, so translating them onto themselves must
        // give what the separate target received.
        translate_points(from, from, count, by);  // in place
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(float_samples::same(from[i].x, to[i].x));
            ASSERT_TRUE(float_samples::same(from[i].z, to[i].z));
        }
    }
}

}  // namespace
