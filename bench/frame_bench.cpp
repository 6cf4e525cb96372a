// One whole 3D frame of each demo, as its frame loop draws it without the
// controls: clear the double buffer, move and plot the stars, the scene's
// engine steps (camera, culling, world space, lighting, camera space,
// render list, sort, fill) and the copy to video memory. The machine runs
// at full speed with the built-in host, so no display is refreshed.
//
// Beside it, measured in the same run: the floor, a memset plus a memcpy of
// 64000 bytes (the frame's unavoidable clear and copy). Each frame is also
// timed after 100,000 frames have been drawn, so a frame that grows slower
// over a long run shows. A summary of the ratios follows the table.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/summary_reporter.h"
#include "demos/scene.h"
#include "demos/shell.h"
#include "demos/star_field.h"
#include "graphics/video_mode.h"
#include "platform/machine.h"

namespace {

constexpr int long_run_frames = 100000;

using frame_step = void (*)();

void flight_frame() {
    begin_frame();
    move_stars();
    draw_flight_scene();
    show_frame();
}

void orbit_frame() {
    begin_frame();
    move_orbit_stars();
    draw_orbit_scene();
    show_frame();
}

// The program's start-up without the keyboard handler and the dialogue: the
// scene, the double buffer, mode 13h, the palette and the stars.
void start_program(void (*spawn)(int16_t)) {
    pc::power_on();
    pc::set_speed(pc::speed::max);
    set_up_scene();
    if (!allocate_screen_buffer()) {
        std::exit(1);
    }
    set_video_mode(run_video_mode);
    load_scene_palette();
    for (int16_t i = 0; i < star_count; ++i) {
        spawn(i);
    }
    start_frame_loop();
}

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

// The machine is started (and run on for frames_before frames) on the
// first call of a benchmark only; its later calls go on from there.
void demo_frames(benchmark::State& state, void (*spawn)(int16_t), frame_step frame,
                 int frames_before) {
    static frame_step live_frame = nullptr;
    static int live_frames_before = -1;
    if (live_frame != frame || live_frames_before != frames_before) {
        live_frame = frame;
        live_frames_before = frames_before;
        start_program(spawn);
        for (int i = 0; i < frames_before; ++i) {
            frame();
        }
    }
    for (auto _ : state) {
        frame();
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
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    // The programs open their model and palette by bare name in the
    // current directory, as the host's --dir arranges for them.
    const char* from_environment = std::getenv("VGA3D_DATA_DIR");
    const char* data = from_environment != nullptr ? from_environment : VGA3D_DATA_DIR;
    if (chdir(data) != 0 || access("raven.plg", R_OK) != 0 || access("standard.pal", R_OK) != 0) {
        std::fprintf(stderr,
                     "no raven.plg and standard.pal in %s (set VGA3D_DATA_DIR to the data "
                     "directory)\n",
                     data);
        return 1;
    }

    benchmark::RegisterBenchmark("floor", floor_frame)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("frame/flight", demo_frames, spawn_star, flight_frame, 0)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("frame/orbit", demo_frames, spawn_orbit_star, orbit_frame, 0)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("frame_after_100k/flight", demo_frames, spawn_star, flight_frame,
                                 long_run_frames)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("frame_after_100k/orbit", demo_frames, spawn_orbit_star,
                                 orbit_frame, long_run_frames)
        ->Unit(benchmark::kNanosecond);
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
