// What the test suite's headless runs cost, on the host's clock (as
// --speed max runs) and in the machine's own time (the headless default):
// flight answered "n", whose pause after "No Joystick Detected" is 40
// ticks; a program ending on a fade to black (20 ticks); one ending on the
// slower fade of fade_out_palette (60 ticks); and 60 frames of orbit,
// whose frames cost the same either way. Each run is whole, from power-on,
// on the session and the headless window run_program uses; the times are
// the host's (wall) time, since what the host clock costs is sleeping. The
// summary gives each run's time both ways, and the sums, which are what
// these runs cost the suite either way.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/demo_frame.h"
#include "bench/summary_reporter.h"
#include "demos/flight/flight.h"
#include "demos/orbit/orbit.h"
#include "graphics/transitions.h"
#include "graphics/video_mode.h"
#include "host/headless/headless_window.h"
#include "host/session/session.h"
#include "platform/memory.h"

namespace {

int fade_to_black() {
    set_video_mode(video_mode_320x200x256);
    far_fill(far_ptr{0xa000, 0}, 15, 64000);
    screen_transition(transition_fade_black);
    set_video_mode(video_mode_text_80x25);
    return 0;
}

int fade_out() {
    set_video_mode(video_mode_320x200x256);
    far_fill(far_ptr{0xa000, 0}, 15, 64000);
    fade_out_palette();
    set_video_mode(video_mode_text_80x25);
    return 0;
}

struct workload {
    const char* name;
    int (*entry)();
    std::vector<host::script_event> events;
};

host::script_event typed(const char* text) {
    return host::script_event{0, host::event_kind::type, {}, text};
}

host::script_event esc_at(uint32_t frame) {
    return host::script_event{frame, host::event_kind::key_down, *host::key_by_name("esc"), {}};
}

const std::vector<workload>& workloads() {
    static const std::vector<workload> all = {
        {"flight_n", flight_main, {typed("n"), esc_at(5)}},
        {"fade_black", fade_to_black, {}},
        {"fade_out", fade_out, {}},
        {"orbit_60", orbit_main, {esc_at(60)}},
    };
    return all;
}

void headless_run(benchmark::State& state, const workload* w, pc::speed speed) {
    for (auto _ : state) {
        host::session_config config;
        config.program_name = "bench";
        config.events = w->events;
        auto front = std::make_unique<host::session>(std::move(config),
                                                     std::make_unique<host::headless_window>());
        std::string error;
        if (!front->start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        pc::power_on(front.get());
        pc::set_speed(speed);
        // The program's console text goes nowhere.
        std::fflush(stdout);
        int out = dup(STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
        int status = w->entry();
        std::fflush(stdout);
        dup2(out, STDOUT_FILENO);
        close(out);
        front->finish();
        front.reset();
        pc::power_on();
        if (status != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

class summary_reporter : public timed_reporter {
  public:
    summary_reporter() : timed_reporter(OO_Defaults, true) {}

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf(
            "\nHeadless runs, host time in ms: on the host's clock, in the machine's "
            "own\n");
        std::printf("%-12s %12s %12s %10s\n", "run", "host clock", "own time", "faster");
        double before_sum = 0;
        double after_sum = 0;
        for (const workload& w : workloads()) {
            double before = time(std::string("host_clock/") + w.name);
            double after = time(std::string("own_time/") + w.name);
            if (before <= 0 || after <= 0) {
                continue;
            }
            before_sum += before;
            after_sum += after;
            std::printf("%-12s %12.1f %12.1f %9.1fx\n", w.name, before, after, before / after);
        }
        if (after_sum > 0) {
            std::printf("%-12s %12.1f %12.1f %9.1fx\n", "all", before_sum, after_sum,
                        before_sum / after_sum);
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
    // Nothing is typed.
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    close(null);
    for (const workload& w : workloads()) {
        for (auto [clock, speed] : {std::pair{"host_clock/", pc::speed::max},
                                    std::pair{"own_time/", pc::speed::own_time}}) {
            benchmark::RegisterBenchmark((std::string(clock) + w.name).c_str(), headless_run, &w,
                                         speed)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MeasureProcessCPUTime();
        }
    }
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
