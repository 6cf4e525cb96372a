#pragma once
// Which fast forms this build has. Two paths of the frame keep an SSE2
// form, each beside a plain reference that gives the same bits: the
// rasterizer (triangle_reference.h) and the star frames (star_field.h's
// move_stars_reference and move_orbit_stars_reference). The portable build
// (CMake option VGA3D_PORTABLE, for compilers and targets without x86
// intrinsics) runs the references alone. The rest of the frame is plain
// code in every build: the SSE2 forms of the geometry steps, the
// projection and the AVX2 builds of the frame each saved under 1 % of a
// frame's instructions.

#if defined(__SSE2__) && !defined(VGA3D_PORTABLE)
// 1: the SSE2 forms are built.
#define VGA3D_SSE2 1
#else
// 0: only the plain references are built.
#define VGA3D_SSE2 0
#endif
