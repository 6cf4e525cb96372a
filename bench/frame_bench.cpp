// One whole 3D frame of each demo, as its frame loop draws it without the
// controls: clear the double buffer, move and plot the stars, the scene's
// engine steps (camera, culling, world space, lighting, camera space,
// render list, sort, fill) and the copy to video memory. The machine runs
// at full speed with the built-in host, so no display is refreshed.
//
// Beside it, measured in the same run: the floor, a memset plus a memcpy of
// 64000 bytes (the frame's unavoidable clear and copy). Each frame is also
// timed after 100,000 frames have been drawn, so a frame that grows slower
// over a long run shows, and the frame's parts are timed on their own. A
// summary of the ratios follows the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/demo_frame.h"
#include "bench/summary_reporter.h"

namespace {

using demo_frame::part;
using demo_frame::program;

constexpr int long_run_frames = 100000;

void floor_frame(benchmark::State& state) {
    static uint8_t frame[64000];
    static uint8_t screen[64000];
    for (auto _ : state) {
        std::memset(frame, 0, sizeof frame);
        benchmark::ClobberMemory();
        std::memcpy(screen, frame, sizeof frame);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(screen[63999]);
}

// The machine is started (and run on for frames_before whole frames) on
// the first call of a benchmark only; its later calls go on from there.
void demo_frames(benchmark::State& state, program p, part which, int frames_before) {
    static int live = -1;
    int key = (static_cast<int>(p) * 8 + static_cast<int>(which)) * 2 + (frames_before > 0);
    if (live != key) {
        live = key;
        if (!demo_frame::start(p)) {
            state.SkipWithError("no double buffer");
            return;
        }
        for (int i = 0; i < frames_before; ++i) {
            demo_frame::run(p, part::whole);
        }
    }
    for (auto _ : state) {
        demo_frame::run(p, which);
    }
}

class summary_reporter : public timed_reporter {
  public:
    summary_reporter() : timed_reporter(OO_None) {}

    void Finalize() override {
        ConsoleReporter::Finalize();
        double floor = time("floor");
        if (floor <= 0) {
            return;
        }
        std::printf("\nSummary, CPU time per frame over the floor (%.0f ns)\n", floor);
        std::printf("%-8s %12s %8s %16s %8s\n", "program", "ns/frame", "/floor", "after 100k ns",
                    "/floor");
        for (const char* name : {"flight", "orbit"}) {
            double fresh = time(std::string("frame/") + name);
            double later = time(std::string("frame_after_100k/") + name);
            if (fresh > 0 && later > 0) {
                std::printf("%-8s %12.0f %8.2f %16.0f %8.2f\n", name, fresh, fresh / floor, later,
                            later / floor);
            }
        }
        double copy = time("part/clear_and_copy");
        if (copy <= 0) {
            return;
        }
        std::printf("\nThe parts on their own, ns: clear and copy %.0f\n", copy);
        for (const char* name : {"flight", "orbit"}) {
            double stars = time(std::string("part/") + name + "_stars");
            double scene = time(std::string("part/") + name + "_scene");
            if (stars > 0 && scene > 0) {
                std::printf("%-8s stars %.0f, scene %.0f\n", name, stars, scene);
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    if (!demo_frame::enter_data_directory()) {
        return 1;
    }
    auto add = [](const char* name, program p, part which, int frames_before) {
        benchmark::RegisterBenchmark(name, demo_frames, p, which, frames_before)
            ->Unit(benchmark::kNanosecond);
    };
    benchmark::RegisterBenchmark("floor", floor_frame)->Unit(benchmark::kNanosecond);
    add("frame/flight", program::flight, part::whole, 0);
    add("frame/orbit", program::orbit, part::whole, 0);
    add("frame_after_100k/flight", program::flight, part::whole, long_run_frames);
    add("frame_after_100k/orbit", program::orbit, part::whole, long_run_frames);
    // The parts on their own, to show where a frame's time goes.
    add("part/clear_and_copy", program::flight, part::clear_and_copy, 0);
    add("part/flight_stars", program::flight, part::stars, 0);
    add("part/flight_scene", program::flight, part::scene, 0);
    add("part/orbit_stars", program::orbit, part::stars, 0);
    add("part/orbit_scene", program::orbit, part::scene, 0);
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
