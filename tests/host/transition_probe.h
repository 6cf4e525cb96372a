#pragma once
// A small program of the tests whose pictures depend on the clock: a block
// moved across a picture one step a clock tick, then a palette fade to
// black, or with a file "wipe" in its directory the row wipe, whose result
// stays on the screen a moment before text mode comes back. Register i of
// its palette is (i % 64, (i / 4) % 64, 63 - i % 64), so each step of a fade
// changes it. It prints how many ticks each part took.

// Its entry, for run_program and for tests that run it in their own process.
int transition_probe_main();

// The block's steps, one a tick, each a frame shown.
constexpr int transition_probe_steps = 10;
// The ticks what the transition left stays on the screen.
constexpr int transition_probe_hold = 9;
