#pragma once
// 4x4 matrices in the row-vector convention: a point is a row vector
// multiplied on the left, p'[j] = sum over i of p[i] * m[i][j], and the
// translation lies in row 3. Every matrix the engine builds is affine: its
// column 3 is (0, 0, 0, 1).

// m[row][column].
using matrix_4x4 = float[4][4];

// out = a * b for affine a and b. Column 3 of the inputs is never read; out
// gets (0, 0, 0, 1) there. out must be a third matrix.
void mat_mul_4x4(const matrix_4x4 a, const matrix_4x4 b, matrix_4x4 out);
// out = v * m over all four components; out must not be v.
void mat_mul_1x4_4x4(const float v[4], const matrix_4x4 m, float out[4]);
// m = the identity.
void mat_identity_4x4(matrix_4x4 m);
// m = all zeros.
void mat_zero_4x4(matrix_4x4 m);
// dst = src; the source comes first.
void mat_copy_4x4(const matrix_4x4 src, matrix_4x4 dst);
// Diagnostics: each row as "\n" and four "%f ", then a final "\n".
void print_matrix(const matrix_4x4 m);
