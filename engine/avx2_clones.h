#pragma once
// On x86-64 under GCC the per-frame work (the engine's geometry steps, the
// rasterizer, the star fields) is built twice, with the plain instruction
// set and with AVX2, and the loader picks the one the processor runs. The
// AVX2 form writes each operation's result to a register of its own, so it
// needs none of the copies the plain two-operand forms make, and its stores
// can be 32 bytes wide. The results are the same: every operation is the
// same IEEE operation, and no contraction into fused multiply-adds is
// allowed. A cloned function is never inlined. Clang (the fuzz build) would
// want the clones named in the headers' declarations too, so there the
// plain build serves.

#if defined(__x86_64__) && !defined(__clang__)
// Put before a function to build it twice, plain and with AVX2.
#define AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
// A function kept out of line, cloned: a clone is out of line already.
#define AVX2_CLONES_OUT_OF_LINE AVX2_CLONES
#else
#define AVX2_CLONES
#define AVX2_CLONES_OUT_OF_LINE [[gnu::noinline]]
#endif
