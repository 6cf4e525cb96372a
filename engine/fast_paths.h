#pragma once
// Which fast forms this build has. Each fast path of the frame (the
// rasterizer, the projection, the star fields, the geometry steps) has a
// plain reference beside it that gives the same bits; the portable build
// (CMake option VGA3D_PORTABLE, for compilers and targets without x86
// intrinsics) runs the references alone.
//
// VGA3D_SSE2 is 1 where the SSE2 forms are built. On x86-64 under GCC the
// per-frame work is also built twice, with the plain instruction set and
// with AVX2, and the loader picks the one the processor runs: the AVX2 form
// writes each result to a register of its own, so it needs none of the
// copies the two-operand forms make, and its stores can be 32 bytes wide.
// The results are the same: every operation is the same IEEE operation, and
// no contraction into fused multiply-adds is allowed. A cloned function is
// never inlined. Clang (the fuzz build) would want the clones named in the
// headers' declarations too, so there the plain instruction set serves.

#if defined(__SSE2__) && !defined(VGA3D_PORTABLE)
// 1: the SSE2 forms are built.
#define VGA3D_SSE2 1
#else
// 0: only the plain references are built.
#define VGA3D_SSE2 0
#endif

#if defined(__x86_64__) && !defined(__clang__) && !defined(VGA3D_PORTABLE)
// Put before a function to build it twice, plain and with AVX2.
#define AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
// A function kept out of line, cloned: a clone is out of line already.
#define AVX2_CLONES_OUT_OF_LINE AVX2_CLONES
#else
// Nothing: one build of the function serves.
#define AVX2_CLONES
// A function kept out of line.
#define AVX2_CLONES_OUT_OF_LINE [[gnu::noinline]]
#endif
