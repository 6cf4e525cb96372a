/*
 * Turns the global viewer settings into global_view and applies that matrix to an object's
 * vertices. Points are row vectors, so the offset sits in row 3 and matrix products take effect
 * from left to right. Both operations choose their case from the same test of the view angles: the
 * build writes out the product when at most one angle is set, and the transform leaves out terms
 * whose matrix elements are then known to be 0 or 1.
 */
#include "engine/camera.h"

#include "engine/trig.h"

float clip_near_z = 100.0f;
float clip_far_z = 3200.0f;
float viewing_distance = 200.0f;
point_3d view_point = {0.0f, 0.0f, 0.0f, 1.0f};
vector_3d light_source = {-0.913913f, 0.389759f, -0.113369f, 0.0f};
float ambient_light = 6.0f;
int16_t view_angle_x = 0;
int16_t view_angle_y = 0;
int16_t view_angle_z = 0;
// Starts as all zeros, not as the identity, so it is no usable transform until
// build_world_to_camera has run.
matrix_4x4 global_view;

namespace {

// The case of both operations: which view angles are non-zero.
int view_code() {
    // One bit for each axis: turns about x and z give 1 + 4 = 5. Only zero counts as no turn, so
    // an angle of 360 takes the turned case.
    return (view_angle_x != 0) + 2 * (view_angle_y != 0) + 4 * (view_angle_z != 0);
}

float sum2(float a, float pa, float b, float pb) {
    // The product of two floats is exact in double, so a float rounding happens only once, at the
    // end.
    return static_cast<float>(static_cast<double>(a) * pa + static_cast<double>(b) * pb);
}

// The world moved by -view_point.
void translation(matrix_4x4 m, float vx, float vy, float vz) {
    mat_identity_4x4(m);
    m[3][0] = -vx;
    m[3][1] = -vy;
    m[3][2] = -vz;
}

void camera_about_x(matrix_4x4 m) {
    int16_t a = trig_index(view_angle_x);
    mat_identity_4x4(m);
    // For a row vector this gives y' = y cos + z sin and z' = z cos - y sin, the inverse of the
    // viewer's turn: at 90 degrees the point (0, 0, 1) goes to (0, 1, 0).
    m[1][1] = cos_table[a];
    m[1][2] = -sin_table[a];
    m[2][1] = sin_table[a];
    m[2][2] = cos_table[a];
}

void camera_about_y(matrix_4x4 m) {
    int16_t a = trig_index(view_angle_y);
    mat_identity_4x4(m);
    m[0][0] = cos_table[a];
    // The minus sign is below the diagonal here and above it for x and z, because the axes follow
    // each other in the cycle x, y, z. At 90 degrees (1, 0, 0) goes to (0, 0, 1).
    m[0][2] = sin_table[a];
    m[2][0] = -sin_table[a];
    m[2][2] = cos_table[a];
}

void camera_about_z(matrix_4x4 m) {
    int16_t a = trig_index(view_angle_z);
    mat_identity_4x4(m);
    m[0][0] = cos_table[a];
    m[0][1] = -sin_table[a];
    m[1][0] = sin_table[a];
    m[1][1] = cos_table[a];
}

}  // namespace

void build_world_to_camera() {
    const float vx = view_point.x;
    const float vy = view_point.y;
    const float vz = view_point.z;
    const int code = view_code();
    matrix_4x4 translate;

    matrix_4x4 cx;
    matrix_4x4 cy;
    matrix_4x4 cz;
    matrix_4x4 partial;
    matrix_4x4 partial2;
    switch (code) {
        case 0:
            translation(global_view, vx, vy, vz);
            break;
        // The product of translation and turn written out: the turn's rows stay as they are and
        // row 3 becomes -view_point put through the turn. With view_point (0, 0, -100) and 90
        // degrees about x, c is 0 and s is 1, so row 3 starts (0, 100, 0).
        case 1: {
            camera_about_x(global_view);
            float c = global_view[1][1];
            float s = global_view[2][1];
            global_view[3][0] = -vx;
            global_view[3][1] = sum2(-vy, c, -vz, s);
            global_view[3][2] = sum2(vy, s, -vz, c);
            break;
        }
        case 2: {
            camera_about_y(global_view);
            float c = global_view[0][0];
            // The element that holds the sine without a minus; its place differs from the x and z
            // cases.
            float s = global_view[0][2];
            global_view[3][0] = sum2(-vx, c, vz, s);
            global_view[3][1] = -vy;
            global_view[3][2] = sum2(-vx, s, -vz, c);
            break;
        }
        // With two or more turns the matrices are multiplied out. The translation must come first,
        // then x, y and z in that order, since turns about different axes do not commute.
        case 3:
            translation(translate, vx, vy, vz);
            camera_about_x(cx);
            camera_about_y(cy);
            mat_mul_4x4(translate, cx, partial);
            mat_mul_4x4(partial, cy, global_view);
            break;
        case 4: {
            camera_about_z(global_view);
            float c = global_view[0][0];
            float s = global_view[1][0];
            global_view[3][0] = sum2(-vx, c, -vy, s);
            global_view[3][1] = sum2(vx, s, -vy, c);
            global_view[3][2] = -vz;
            break;
        }
        case 5:
            translation(translate, vx, vy, vz);
            camera_about_x(cx);
            camera_about_z(cz);
            mat_mul_4x4(translate, cx, partial);
            mat_mul_4x4(partial, cz, global_view);
            break;
        case 6:
            translation(translate, vx, vy, vz);
            camera_about_y(cy);
            camera_about_z(cz);
            mat_mul_4x4(translate, cy, partial);
            mat_mul_4x4(partial, cz, global_view);
            break;
        // Code 7, the one value left: all three angles are set.
        default:
            translation(translate, vx, vy, vz);
            camera_about_x(cx);
            camera_about_y(cy);
            camera_about_z(cz);
            mat_mul_4x4(translate, cx, partial);
            mat_mul_4x4(partial, cy, partial2);
            mat_mul_4x4(partial2, cz, global_view);
            break;
    }
}

void world_to_camera(object_3d* object) {
    const int16_t count = vertices_in_record(object);
    const point_3d* world = object->vertices_world;
    point_3d* camera = object->vertices_camera;
    // Read again from the angles, not from the matrix. If a y turn was built in but the code now
    // says x alone, case 1 would drop the m[2][0] term and the vertices would come out wrong.
    const int code = view_code();
    if (code == 0) {
        // float(double(x) + m) is the float sum x + m: a double carries more
        // than twice a float's precision, so rounding the exact sum to double
        // first never changes its rounding to float.
        const vector_3d by = {global_view[3][0], global_view[3][1], global_view[3][2], 0.0f};
        translate_points(world, camera, count, by);
        return;
    }
    // The matrix in locals: the stores to the camera vertices could otherwise
    // change it, as far as the compiler knows.
    double m[4][3];
    for (int i = 0; i < 4; ++i) {
        // Column 3 is left out because w is not computed. Widening to double here lets each sum
        // below round to float only at its store.
        for (int j = 0; j < 3; ++j) {
            m[i][j] = global_view[i][j];
        }
    }
    for (int16_t i = 0; i < count; ++i) {
        const double x = world[i].x;
        const double y = world[i].y;
        const double z = world[i].z;
        point_3d& c = camera[i];
        switch (code) {
            // With a turn about x alone, column 0 is (1, 0, 0) above the offset, so x only moves.
            // Cases 2 and 4 do the same for y and z.
            case 1:
                c.x = static_cast<float>(x + m[3][0]);
                c.y = static_cast<float>(y * m[1][1] + z * m[2][1] + m[3][1]);
                c.z = static_cast<float>(y * m[1][2] + z * m[2][2] + m[3][2]);
                break;
            case 2:
                c.x = static_cast<float>(x * m[0][0] + z * m[2][0] + m[3][0]);
                c.y = static_cast<float>(y + m[3][1]);
                c.z = static_cast<float>(x * m[0][2] + z * m[2][2] + m[3][2]);
                break;
            case 4:
                c.x = static_cast<float>(x * m[0][0] + y * m[1][0] + m[3][0]);
                c.y = static_cast<float>(x * m[0][1] + y * m[1][1] + m[3][1]);
                c.z = static_cast<float>(z + m[3][2]);
                break;
            // Codes 3, 5, 6 and 7: two or more turns, where the full sums are used even if some
            // elements are 0.
            default:
                c.x = static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]);
                c.y = static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]);
                c.z = static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]);
                break;
        }
    }
}
