/*
 * Builds, multiplies, copies and prints 4x4 matrices in storage the caller passes in; nothing is
 * kept between calls. Products are worked in double and stored as float. The matrix product relies
 * on the affine form, while the vector product uses all sixteen entries.
 */
#include "engine/matrix_math.h"

#include <cstdio>

void mat_mul_4x4(const matrix_4x4 a, const matrix_4x4 b, matrix_4x4 out) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = static_cast<float>(static_cast<double>(a[i][0]) * b[0][j] +
                                           static_cast<double>(a[i][1]) * b[1][j] +
                                           static_cast<double>(a[i][2]) * b[2][j]);
        }
        out[i][3] = 0.0f;
    }
    for (int j = 0; j < 3; ++j) {
        // a[3][3] counts as 1, so b's translation is added unscaled: with no rotation, a moving x
        // by 1 and b by 2 give 1 * 1 + 2 = 3.
        out[3][j] = static_cast<float>(
            static_cast<double>(a[3][0]) * b[0][j] + static_cast<double>(a[3][1]) * b[1][j] +
            static_cast<double>(a[3][2]) * b[2][j] + static_cast<double>(b[3][j]));
    }
    out[3][3] = 1.0f;
}

void mat_mul_1x4_4x4(const float v[4], const matrix_4x4 m, float out[4]) {
    for (int j = 0; j < 4; ++j) {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i) {
            // Rounded to float after each term, not once as in mat_mul_4x4, so the order of the
            // terms can change the last bits.
            sum =
                static_cast<float>(static_cast<double>(sum) + static_cast<double>(v[i]) * m[i][j]);
        }
        out[j] = sum;
    }
}

void mat_identity_4x4(matrix_4x4 m) {
    mat_zero_4x4(m);
    m[0][0] = 1.0f;
    m[1][1] = 1.0f;
    m[2][2] = 1.0f;
    m[3][3] = 1.0f;
}

void mat_zero_4x4(matrix_4x4 m) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            m[i][j] = 0.0f;
        }
    }
}

void mat_copy_4x4(const matrix_4x4 src, matrix_4x4 dst) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            dst[i][j] = src[i][j];
        }
    }
}

void print_matrix(const matrix_4x4 m) {
    for (int i = 0; i < 4; ++i) {
        std::printf("\n");
        for (int j = 0; j < 4; ++j) {
            std::printf("%f ", static_cast<double>(m[i][j]));
        }
    }
    std::printf("\n");
}
