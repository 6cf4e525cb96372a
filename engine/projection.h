#pragma once
// The perspective projection of camera-space points onto the 320x200
// screen, about its centre (160, 100): x' = 160 + x * h / z and y' = 100 -
// y * v / z, worked in double, rounded to float and truncated to 16 bits. A
// point at or behind the viewer (z <= 0) or one whose x' or y' is not a
// number does not project. draw_facets projects every facet's points with
// project_four; project_point is the same for one point.

#include <cstdint>

#include "engine/fast_paths.h"
#include "engine/float_convert.h"
#include "engine/vector_math.h"

#if VGA3D_SSE2
#include <emmintrin.h>
#endif

constexpr float screen_centre_x = 160.0f;  // the column the z axis projects to
constexpr float screen_centre_y = 100.0f;  // the line the z axis projects to

// The projected points of up to four points, x and y apart so that one
// store writes all of them.
struct alignas(16) screen_quad {
    int16_t x[4];  // the columns of the points
    int16_t y[4];  // the lines of the points
};

// False, and *x and *y untouched, when p does not project.
inline bool project_point(const point_3d& p, float horizontal, float vertical, int16_t* x,
                          int16_t* y) {
    if (!(p.z > 0.0f)) {
        return false;
    }
    auto sx = static_cast<float>(screen_centre_x + static_cast<double>(p.x) * horizontal / p.z);
    auto sy = static_cast<float>(screen_centre_y - static_cast<double>(p.y) * vertical / p.z);
    if (!(sx == sx) || !(sy == sy)) {
        return false;
    }
    *x = trunc_to_int16(sx);
    *y = trunc_to_int16(sy);
    return true;
}

// Projects p[0] to p[3] as project_point does each. Bit k of the result is
// set when p[k] projects, and out->x[k] and out->y[k] then hold its point;
// for the others they are unspecified.
inline unsigned project_four(const point_3d* p, float horizontal, float vertical,
                             screen_quad* out) {
#if VGA3D_SSE2
    // Each lane is one point and goes through project_point's operations in
    // its order, so every result is the one project_point gives.
    const __m128 p0 = _mm_loadu_ps(&p[0].x);
    const __m128 p1 = _mm_loadu_ps(&p[1].x);
    const __m128 p2 = _mm_loadu_ps(&p[2].x);
    const __m128 p3 = _mm_loadu_ps(&p[3].x);
    const __m128 xy01 = _mm_unpacklo_ps(p0, p1);  // x0 x1 y0 y1
    const __m128 xy23 = _mm_unpacklo_ps(p2, p3);
    const __m128 zw01 = _mm_unpackhi_ps(p0, p1);  // z0 z1 w0 w1
    const __m128 zw23 = _mm_unpackhi_ps(p2, p3);
    const __m128d z01 = _mm_cvtps_pd(zw01);
    const __m128d z23 = _mm_cvtps_pd(zw23);
    const __m128d h = _mm_set1_pd(static_cast<double>(horizontal));
    const __m128d v = _mm_set1_pd(static_cast<double>(vertical));
    const __m128d cx = _mm_set1_pd(static_cast<double>(screen_centre_x));
    const __m128d cy = _mm_set1_pd(static_cast<double>(screen_centre_y));
    const __m128d x01 = _mm_cvtps_pd(xy01);
    const __m128d x23 = _mm_cvtps_pd(xy23);
    const __m128d y01 = _mm_cvtps_pd(_mm_movehl_ps(xy01, xy01));
    const __m128d y23 = _mm_cvtps_pd(_mm_movehl_ps(xy23, xy23));
    const __m128d sx01 = _mm_add_pd(cx, _mm_div_pd(_mm_mul_pd(x01, h), z01));
    const __m128d sx23 = _mm_add_pd(cx, _mm_div_pd(_mm_mul_pd(x23, h), z23));
    const __m128d sy01 = _mm_sub_pd(cy, _mm_div_pd(_mm_mul_pd(y01, v), z01));
    const __m128d sy23 = _mm_sub_pd(cy, _mm_div_pd(_mm_mul_pd(y23, v), z23));
    const __m128 sx = _mm_movelh_ps(_mm_cvtpd_ps(sx01), _mm_cvtpd_ps(sx23));
    const __m128 sy = _mm_movelh_ps(_mm_cvtpd_ps(sy01), _mm_cvtpd_ps(sy23));
    const __m128 z = _mm_movelh_ps(zw01, zw23);
    const __m128 in_front = _mm_and_ps(_mm_cmpgt_ps(z, _mm_setzero_ps()), _mm_cmpord_ps(sx, sy));
    // Clamped to the 16-bit range the truncation is trunc_to_int16's, and the
    // packing cannot saturate. A lane that is not a number is not used.
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    const __m128i ix = _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(sx, high), low));
    const __m128i iy = _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(sy, high), low));
    _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(ix, iy));
    return static_cast<unsigned>(_mm_movemask_ps(in_front));
#else
    unsigned in_front = 0;
    for (int k = 0; k < 4; ++k) {
        if (project_point(p[k], horizontal, vertical, &out->x[k], &out->y[k])) {
            in_front |= 1u << k;
        }
    }
    return in_front;
#endif
}
