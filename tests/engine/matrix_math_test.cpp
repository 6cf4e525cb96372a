/*
 * Checks the 4x4 matrix routines against results worked out in the tests themselves. Most inputs
 * come from fill, whose sixteen consecutive values make a swapped or skipped element show up.
 * Results are compared with exact float equality, which holds because the numbers are small whole
 * numbers that a float represents exactly. The last two tests pin down the rounding of the running
 * sum and the exact printed text.
 */
#include "engine/matrix_math.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Row i starts at first + 4 * i, so fill(a, 1) puts 1 to 4 in row 0 and 13 to 16 in row 3.
void fill(matrix_4x4 m, float first) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            m[i][j] = first + static_cast<float>(4 * i + j);
        }
    }
}

TEST(matrix_math_test, identity_zero_and_copy) {
    matrix_4x4 m;
    fill(m, 5);
    mat_identity_4x4(m);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(m[i][j], i == j ? 1.0f : 0.0f);
        }
    }
    mat_zero_4x4(m);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(m[i][j], 0.0f);
        }
    }
    matrix_4x4 a;
    matrix_4x4 b;
    fill(a, 1);
    fill(b, 100);
    mat_copy_4x4(a, b);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(b[i][j], a[i][j]);
            EXPECT_EQ(a[i][j], 1.0f + static_cast<float>(4 * i + j));
        }
    }
}

TEST(matrix_math_test, affine_product_ignores_column_3_of_its_inputs) {
    matrix_4x4 a;
    matrix_4x4 b;
    fill(a, 1);
    fill(b, -3);
    matrix_4x4 affine_a;
    matrix_4x4 affine_b;
    mat_copy_4x4(a, affine_a);
    mat_copy_4x4(b, affine_b);
    // The product below gets the unmodified a and b, whose column 3 holds values such as 4, 8, 12,
    // 16. It can match only if it takes that column as 0, 0, 0, 1.
    for (int i = 0; i < 4; ++i) {
        affine_a[i][3] = i == 3 ? 1.0f : 0.0f;
        affine_b[i][3] = i == 3 ? 1.0f : 0.0f;
    }
    matrix_4x4 out;
    matrix_4x4 expected;
    // None of these values equals the expected one in its place, so an element left unwritten
    // fails the comparison.
    fill(out, 77);
    mat_mul_4x4(a, b, out);
    // The full product of the affine versions, written out.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(affine_a[i][k]) * affine_b[k][j];
            }
            // For example, expected[3][0] is 13 * -3 + 14 * 1 + 15 * 5 + 1 * 9 = 59.
            expected[i][j] = static_cast<float>(sum);
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(out[i][j], expected[i][j]) << i << "," << j;
        }
    }
    EXPECT_EQ(out[3][3], 1.0f);
    EXPECT_EQ(out[0][3], 0.0f);
}

TEST(matrix_math_test, row_vector_product_uses_all_four_components) {
    matrix_4x4 m;
    fill(m, 0);  // m[i][j] = 4i + j
    const float v[4] = {1, 2, 3, 4};
    float out[4] = {9, 9, 9, 9};
    mat_mul_1x4_4x4(v, m, out);
    for (int j = 0; j < 4; ++j) {
        float expected = 0;
        for (int i = 0; i < 4; ++i) {
            // Column 0 gives 1 * 0 + 2 * 4 + 3 * 8 + 4 * 12 = 80; without the fourth component it
            // would be 32.
            expected += v[i] * static_cast<float>(4 * i + j);
        }
        EXPECT_EQ(out[j], expected) << j;
    }
}

TEST(matrix_math_test, row_vector_sum_is_rounded_to_float_after_every_addition) {
    // 1 + 2^-30 is lost in a float but kept in a double; a sum held in
    // double would give back the 2^-30 after adding -1.
    matrix_4x4 m;
    mat_zero_4x4(m);
    m[0][0] = 1.0f;
    m[1][0] = 1.0f / 1073741824.0f;
    m[2][0] = -1.0f;
    // The order of the rows matters: adding -1 before the tiny term would leave 2^-30 even in
    // float.
    const float v[4] = {1, 1, 1, 0};
    float out[4];
    mat_mul_1x4_4x4(v, m, out);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(matrix_math_test, print_matrix_writes_rows_after_newlines) {
    matrix_4x4 m;
    mat_identity_4x4(m);
    m[3][0] = -2.5f;
    ::testing::internal::CaptureStdout();
    print_matrix(m);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\n1.000000 0.000000 0.000000 0.000000 "
              "\n0.000000 1.000000 0.000000 0.000000 "
              "\n0.000000 0.000000 1.000000 0.000000 "
              "\n-2.500000 0.000000 0.000000 1.000000 \n");
}

}  // namespace
