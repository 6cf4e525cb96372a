/*
 * Turns an object's local vertices about the x, y and z axes, in that order, overwriting
 * vertices_local so that successive calls compound. The public entry at the end works out which of
 * the three angles are non-zero, reads the sines and cosines from the tables and passes them to
 * one routine per combination. One- and two-angle turns use written-out formulas that skip the
 * terms known to be zero; the three-angle turn multiplies full matrices. Vertices are row vectors
 * throughout, so in a product such as Rx * Ry the left matrix acts first.
 */
#include "engine/rotation.h"

#include "engine/matrix_math.h"
#include "engine/trig.h"

namespace {

// Returns the product narrowed to float, so matrix elements are rounded once here before they meet
// a vertex.
float product(float a, float b) {
    return a * b;
}

// The product of two floats fits a double exactly, so only the addition and the final narrowing to
// float round.
float sum2(float a, float pa, float b, float pb) {
    return static_cast<float>(static_cast<double>(a) * pa + static_cast<double>(b) * pb);
}

float sum3(float a, float pa, float b, float pb, float c, float pc) {
    return static_cast<float>(static_cast<double>(a) * pa + static_cast<double>(b) * pb +
                              static_cast<double>(c) * pc);
}

// With cz = 0 and sz = 1 the point (1, 0) goes to (0, 1): x = 1*0 - 0*1, y = 1*1 + 0*0.
void rotate_about_z(object_3d* object, float cz, float sz) {
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        point_3d& v = object->vertices_local[i];
        // Both old coordinates are saved first, because v.x is overwritten before v.y is worked
        // out from it.
        float x = v.x;
        float y = v.y;
        v.x = sum2(x, cz, y, -sz);
        v.y = sum2(x, sz, y, cz);
    }
}

// The minus sign sits on the x term of z here: with cy = 0 and sy = 1, x = 1, z = 0 becomes x = 0,
// z = -1.
void rotate_about_y(object_3d* object, float cy, float sy) {
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        point_3d& v = object->vertices_local[i];
        float x = v.x;
        float z = v.z;
        v.x = sum2(x, cy, z, sy);
        v.z = sum2(x, -sy, z, cy);
    }
}

void rotate_about_x(object_3d* object, float cx, float sx) {
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        point_3d& v = object->vertices_local[i];
        float y = v.y;
        float z = v.z;
        v.y = sum2(y, cx, z, -sx);
        v.z = sum2(y, sx, z, cx);
    }
}

// Applies the 3x3 part of r to every local vertex, as a row vector.
void apply_rotation(object_3d* object, const float r[3][3]) {
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        point_3d& v = object->vertices_local[i];
        float x = v.x;
        float y = v.y;
        float z = v.z;
        v.x = sum3(x, r[0][0], y, r[1][0], z, r[2][0]);
        v.y = sum3(x, r[0][1], y, r[1][1], z, r[2][1]);
        v.z = sum3(x, r[0][2], y, r[1][2], z, r[2][2]);
    }
}

// Two angles: the product matrix written out, each element that is a
// product of two table values stored as a float, the terms that multiply a
// known 0 skipped.
void rotate_about_y_z(object_3d* object, float cy, float sy, float cz, float sz) {
    float r00 = product(cy, cz);
    float r01 = product(cy, sz);
    float r20 = product(sy, cz);
    float r21 = product(sy, sz);
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        point_3d& v = object->vertices_local[i];
        float x = v.x;
        float y = v.y;
        float z = v.z;
        v.x = sum3(x, r00, y, -sz, z, r20);
        v.y = sum3(x, r01, y, cz, z, r21);
        v.z = sum2(x, -sy, z, cy);
    }
}

// Rx * Rz written out. Its first row is (cz, sz, 0), which is why the new z takes nothing from x.
void rotate_about_x_z(object_3d* object, float cx, float sx, float cz, float sz) {
    float r10 = -product(cx, sz);
    float r11 = product(cx, cz);
    float r20 = product(sx, sz);
    float r21 = -product(sx, cz);
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        point_3d& v = object->vertices_local[i];
        float x = v.x;
        float y = v.y;
        float z = v.z;
        v.x = sum3(x, cz, y, r10, z, r20);
        v.y = sum3(x, sz, y, r11, z, r21);
        v.z = sum2(y, sx, z, cx);
    }
}

// Rx * Ry written out. Its middle column is (0, cx, -sx), which is why the new y takes nothing
// from x.
void rotate_about_x_y(object_3d* object, float cx, float sx, float cy, float sy) {
    float r10 = product(sx, sy);
    float r12 = product(sx, cy);
    float r20 = product(cx, sy);
    float r22 = product(cx, cy);
    for (int16_t i = 0; i < vertices_in_record(object); ++i) {
        point_3d& v = object->vertices_local[i];
        float x = v.x;
        float y = v.y;
        float z = v.z;
        v.x = sum3(x, cy, y, r10, z, r20);
        v.y = sum2(y, cx, z, -sx);
        v.z = sum3(x, -sy, y, r12, z, r22);
    }
}

// Three angles: Rx, Ry and Rz built as matrices and multiplied once per
// call, (Rx * Ry) * Rz.
void rotate_about_x_y_z(object_3d* object, int16_t ax, int16_t ay, int16_t az) {
    // ax, ay and az index the tables directly, so they must already have been through trig_index.
    matrix_4x4 rx;
    matrix_4x4 ry;
    matrix_4x4 rz;
    mat_identity_4x4(rx);
    rx[1][1] = cos_table[ax];
    rx[1][2] = sin_table[ax];
    rx[2][1] = -sin_table[ax];
    rx[2][2] = cos_table[ax];
    mat_identity_4x4(ry);
    ry[0][0] = cos_table[ay];
    ry[0][2] = -sin_table[ay];
    ry[2][0] = sin_table[ay];
    ry[2][2] = cos_table[ay];
    mat_identity_4x4(rz);
    rz[0][0] = cos_table[az];
    rz[0][1] = sin_table[az];
    rz[1][0] = -sin_table[az];
    rz[1][1] = cos_table[az];
    matrix_4x4 rxy;
    matrix_4x4 r;
    mat_mul_4x4(rx, ry, rxy);
    mat_mul_4x4(rxy, rz, r);
    // The matrices start as identities and only their upper 3x3 is changed, so the fourth row and
    // column carry no translation and can be dropped.
    const float part[3][3] = {
        {r[0][0], r[0][1], r[0][2]}, {r[1][0], r[1][1], r[1][2]}, {r[2][0], r[2][1], r[2][2]}};
    apply_rotation(object, part);
}

}  // namespace

void rotate_object(object_3d* object, int16_t angle_x, int16_t angle_y, int16_t angle_z) {
    // One bit per axis, taken from the angles as passed, before trig_index replaces them. Angles
    // (0, 30, 45) give 2 + 1 = 3, the y and z case.
    int code = 4 * (angle_x != 0) + 2 * (angle_y != 0) + (angle_z != 0);
    angle_x = trig_index(angle_x);
    angle_y = trig_index(angle_y);
    angle_z = trig_index(angle_z);
    float cx = cos_table[angle_x];
    float sx = sin_table[angle_x];
    float cy = cos_table[angle_y];
    float sy = sin_table[angle_y];
    float cz = cos_table[angle_z];
    float sz = sin_table[angle_z];
    switch (code) {
        case 1:
            rotate_about_z(object, cz, sz);
            break;
        case 2:
            rotate_about_y(object, cy, sy);
            break;
        case 3:
            rotate_about_y_z(object, cy, sy, cz, sz);
            break;
        case 4:
            rotate_about_x(object, cx, sx);
            break;
        case 5:
            rotate_about_x_z(object, cx, sx, cz, sz);
            break;
        case 6:
            rotate_about_x_y(object, cx, sx, cy, sy);
            break;
        case 7:
            rotate_about_x_y_z(object, angle_x, angle_y, angle_z);
            break;
        // Code 0: all three angles are zero and the vertices stay exactly as they were, without a
        // rounding step.
        default:
            break;
    }
}
