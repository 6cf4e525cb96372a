// The rasterizer over the fixed triangle workloads, each iteration clearing
// the double buffer and filling every triangle of a file in order, reported
// beside baselines measured in the same run:
//   floor            a memset plus a memcpy of 64000 bytes, the frame's
//                    unavoidable clear and copy;
//   clear            the double buffer's clear alone, taken off the fill;
//   memset_covered/W one memset of as many bytes as the rasterizer covers
//                    for workload W;
//   memset_spans/W   a memset per span of W, the spans worked out before
//                    the run: what any span filler costs at the least.
// A summary of the ratios follows the usual table.
//
// The whole 3D frame of each demo (clear, stars, transform, shade, sort,
// fill, copy to video memory) is measured by its own benchmark beside this
// one, once the scene pipeline exists.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "bench/workload.h"
#include "graphics/double_buffer.h"

namespace {

const char* const workload_names[] = {"model",    "fill10",    "fill100",
                                      "fill1000", "fill10000", "clipped"};

struct measured_workload {
    workload w;
    std::vector<span_run> runs;
    uint64_t covered = 0;
};

std::vector<measured_workload>& workloads() {
    static std::vector<measured_workload> all;
    return all;
}

constexpr int64_t frame_bytes = 64000;

void floor_frame(benchmark::State& state) {
    static uint8_t frame[frame_bytes];
    static uint8_t screen[frame_bytes];
    for (auto _ : state) {
        std::memset(frame, 0, sizeof frame);
        benchmark::ClobberMemory();
        std::memcpy(screen, frame, sizeof frame);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen[frame_bytes - 1]);
    state.SetBytesProcessed(state.iterations() * frame_bytes);
}

void clear_only(benchmark::State& state) {
    for (auto _ : state) {
        clear_double_buffer(0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * frame_bytes);
}

void clear_and_fill(benchmark::State& state, const measured_workload* m) {
    for (auto _ : state) {
        clear_double_buffer(0);
        fill_workload(m->w);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m->covered));
}

void memset_covered(benchmark::State& state, const measured_workload* m) {
    std::vector<uint8_t> bytes(m->covered);
    for (auto _ : state) {
        std::memset(bytes.data(), 7, bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m->covered));
}

void memset_spans(benchmark::State& state, const measured_workload* m) {
    static uint8_t frame[frame_bytes];
    for (auto _ : state) {
        for (span_run run : m->runs) {
            std::memset(frame + run.offset, 7, run.bytes);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m->covered));
}

// The console table as usual, and the times kept (the median when the run
// is repeated) for the summary of ratios at the end.
class summary_reporter : public timed_reporter {
  public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        double floor = time("floor");
        double clear = time("clear");
        std::printf(
            "\nSummary, CPU time per iteration. net: the fill without the clear; "
            "/covered: net over one memset of the covered bytes; /spans: net over a memset "
            "per span; /floor: clear and fill over the floor.\n");
        std::printf("%-10s %6s %9s %10s %9s %9s %9s %9s %9s\n", "workload", "tris", "covered",
                    "net ns", "ns/tri", "ns/pixel", "/covered", "/spans", "/floor");
        for (const measured_workload& m : workloads()) {
            double fill = time("fill/" + m.w.name);
            double covered = time("memset_covered/" + m.w.name);
            double spans = time("memset_spans/" + m.w.name);
            if (fill < 0 || clear < 0 || covered <= 0 || spans <= 0 || floor <= 0) {
                continue;
            }
            double net = fill - clear;
            double tris = static_cast<double>(m.w.triangles.size());
            double pixels = static_cast<double>(m.covered);
            std::printf("%-10s %6.0f %9.0f %10.0f %9.1f %9.3f %9.2f %9.2f %9.2f\n",
                        m.w.name.c_str(), tris, pixels, net, net / tris, net / pixels,
                        net / covered, net / spans, fill / floor);
        }
        if (floor > 0 && clear > 0) {
            std::printf("floor (memset + memcpy of 64000 bytes): %.0f ns; clear alone: %.0f ns\n",
                        floor, clear);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    start_machine();
    for (const char* name : workload_names) {
        measured_workload m;
        if (!load_workload(name, m.w)) {
            return 1;
        }
        workloads().push_back(std::move(m));
    }
    for (measured_workload& m : workloads()) {
        m.runs = covered_runs(m.w);
        for (span_run run : m.runs) {
            m.covered += run.bytes;
        }
    }

    benchmark::RegisterBenchmark("floor", floor_frame)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("clear", clear_only)->Unit(benchmark::kNanosecond);
    for (const measured_workload& m : workloads()) {
        benchmark::RegisterBenchmark(("fill/" + m.w.name).c_str(), clear_and_fill, &m)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("memset_covered/" + m.w.name).c_str(), memset_covered, &m)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("memset_spans/" + m.w.name).c_str(), memset_spans, &m)
            ->Unit(benchmark::kNanosecond);
    }
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
