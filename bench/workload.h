#pragma once
// The fixed triangle workloads of the rasterizer benchmarks: files of flat
// triangles, one "x1 y1 x2 y2 x3 y3 color" a line, kept in bench/data and
// never changed, so that figures from every run and machine compare. The
// benchmark programs and the instruction counter use these.

#include <cstdint>
#include <string>
#include <vector>

struct bench_triangle {
    int16_t x1, y1, x2, y2, x3, y3, color;
};

struct workload {
    std::string name;
    std::vector<bench_triangle> triangles;
};

// The workload directory: $VGA3D_BENCH_DATA when set, else bench/data of the
// source tree the benchmarks were built from.
std::string workload_directory();

// Reads name.tri from the workload directory. On failure prints what is
// wrong and where it looked, and returns false.
bool load_workload(const std::string& name, workload& out);

// Powers on the machine and makes the 200-line double buffer, as the demos
// do at start-up.
void start_machine();

// One benchmark iteration's drawing: every triangle of the workload, in
// order, into the double buffer.
void fill_workload(const workload& w);

// One row's run of a triangle's pixels: byte offset in the frame, length.
struct span_run {
    uint32_t offset;
    uint32_t bytes;
};

// The runs the rasterizer covers for the workload, triangle by triangle and
// row by row, each triangle drawn on its own into the cleared double buffer
// and read back. Their total is the workload's covered bytes.
std::vector<span_run> covered_runs(const workload& w);
