#pragma once
// Which fast forms this build has. Two paths of the frame have a fast form,
// each beside a plain reference that gives the same bits: the rasterizer
// (triangle_reference.h), in portable code for every target, and the star
// frames (star_field.h's move_stars_reference and
// move_orbit_stars_reference), in SSE2. The portable build (CMake option
// VGA3D_PORTABLE) runs the references alone, so that a suite of it tests
// them as a target without the fast forms would run them. The rest of the
// frame is plain code in every build.

#if !defined(VGA3D_PORTABLE)
// 1: the rasterizer's fast form is built.
#define VGA3D_FAST_RASTERIZER 1
#else
// 0: the rasterizer draws with its reference.
#define VGA3D_FAST_RASTERIZER 0
#endif

#if defined(__SSE2__) && !defined(VGA3D_PORTABLE)
// 1: the SSE2 forms of the star frames are built.
#define VGA3D_SSE2 1
#else
// 0: the star frames run their references.
#define VGA3D_SSE2 0
#endif
