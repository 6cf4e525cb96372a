// Headless runs in the machine's own time: the same pictures, recordings and
// statistics on every run however loaded the host, waits that cost no host
// time, recordings that show every refresh at which the screen changed,
// screenshots at a moment of emulated time, and a run that waits for input
// that cannot come ended with a message.

#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "demos/flight/flight.h"
#include "demos/flight/flight_controls.h"
#include "demos/flight/turning.h"
#include "host/options.h"
#include "host/record/screenshot.h"
#include "host/session/session.h"
#include "platform/machine.h"
#include "tests/host/png_reader.h"
#include "tests/host/run.h"
#include "tests/host/transition_probe.h"

namespace {

constexpr double tick_s = 65536.0 / 1193182.0;
using colours = std::array<std::array<uint8_t, 3>, 256>;

// The probe's palette, as its screenshots and recordings hold it (8 bits).
colours probe_palette() {
    colours p{};
    for (int i = 0; i < 256; ++i) {
        p[i] = {host::dac_to_8bit(static_cast<uint8_t>(i % 64)),
                host::dac_to_8bit(static_cast<uint8_t>((i / 4) % 64)),
                host::dac_to_8bit(static_cast<uint8_t>(63 - i % 64))};
    }
    return p;
}

// The probe's palette after `steps` passes of the fade to black, which
// takes 3 from each component above 4 of registers 1 to 254.
colours faded(int steps) {
    colours p{};
    for (int i = 0; i < 256; ++i) {
        std::array<int, 3> c{i % 64, (i / 4) % 64, 63 - i % 64};
        for (int s = 0; s < steps && i >= 1 && i <= 254; ++s) {
            for (int& v : c) {
                v = v > 4 ? v - 3 : 0;
            }
        }
        for (int k = 0; k < 3; ++k) {
            p[i][k] = host::dac_to_8bit(static_cast<uint8_t>(c[k]));
        }
    }
    return p;
}

// A recording as a viewer shows it: each frame's whole picture, its colours
// and how long it lasts.
struct shown_frame {
    std::vector<uint8_t> pixels;
    colours palette{};
    int delay_cs = 0;
};

std::vector<shown_frame> frames_of(const std::string& file, int& width) {
    std::vector<shown_frame> frames;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "not a GIF: " << file;
        DGifCloseFile(gif, &code);
        return frames;
    }
    width = gif->SWidth;
    std::vector<uint8_t> canvas(static_cast<std::size_t>(gif->SWidth) * gif->SHeight);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                canvas[static_cast<std::size_t>(d.Top + y) * gif->SWidth + d.Left + x] =
                    image.RasterBits[y * d.Width + x];
            }
        }
        shown_frame f;
        f.pixels = canvas;
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        for (int c = 0; c < 256 && map != nullptr; ++c) {
            f.palette[c] = {map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue};
        }
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        f.delay_cs = control.DelayTime;
        frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &code);
    return frames;
}

colours palette_of(const test::png_file& png) {
    colours p{};
    for (std::size_t c = 0; c < png.palette.size() && c < 256; ++c) {
        p[c] = png.palette[c];
    }
    return p;
}

// A process that keeps one processor busy until it is ended, as another
// user's work would.
struct busy_loop {
    pid_t pid = -1;
    explicit busy_loop(int cpu) {
        pid = fork();
        if (pid == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            sched_setaffinity(0, sizeof one, &one);
            volatile unsigned n = 0;
            for (;;) {
                n = n + 1;
            }
        }
    }
    ~busy_loop() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    busy_loop(const busy_loop&) = delete;
    busy_loop& operator=(const busy_loop&) = delete;
};

// The first processor this process may run on.
int some_cpu() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                return cpu;
            }
        }
    }
    return 0;
}

// The program of that name on PATH, or empty.
std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return "";
}

class machine_time : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // A fresh directory under dir, with a file "wipe" in it for the wipe.
    std::string run_dir(const std::string& name, bool wipe = false) {
        std::string d = dir + "/" + name;
        mkdir(d.c_str(), 0755);
        if (wipe) {
            test::write_text(d + "/wipe", "");
        }
        return d;
    }

    std::string dir;
};

TEST_F(machine_time, a_fade_and_an_animation_paced_by_ticks_come_out_the_same_on_every_run) {
    const std::vector<std::string> outputs = {"frame.png", "moving.png", "fading.png", "run.gif"};
    const std::string cpu = std::to_string(some_cpu());
    const std::string taskset = on_path("taskset");
    ASSERT_FALSE(taskset.empty()) << "no taskset (util-linux)";
    std::vector<std::string> first;
    for (int run = 0; run < 5; ++run) {
        // Runs 3 and 4 on one processor that another process keeps busy.
        bool squeezed = run >= 3;
        SCOPED_TRACE(squeezed ? "on a busy processor" : "as it comes");
        std::string d = run_dir("run" + std::to_string(run));
        std::vector<std::string> argv = {
            TRANSITION_PROBE_PATH, "--headless",   "--screenshot",    "5:frame.png", "--screenshot",
            "@0.3:moving.png",     "--screenshot", "@1.2:fading.png", "--record",    "run.gif"};
        if (squeezed) {
            argv.insert(argv.begin(), {taskset, "-c", cpu});
        }
        test::run_result r;
        {
            std::unique_ptr<busy_loop> busy;
            if (squeezed) {
                busy = std::make_unique<busy_loop>(some_cpu());
            }
            r = test::run(argv, d);
        }
        ASSERT_EQ(r.status, 0) << r.err;
        // Every tick of the fade and of the animation is there, as on a PC.
        EXPECT_NE(r.out.find("animation 10 ticks, fade 20 ticks"), std::string::npos) << r.out;
        std::vector<std::string> got = {r.out};
        for (const std::string& file : outputs) {
            got.push_back(test::read_text(d + "/" + file));
            EXPECT_FALSE(got.back().empty()) << file;
        }
        if (run == 0) {
            first = got;
        } else {
            EXPECT_EQ(got == first, true) << "run " << run << " differs from the first";
        }
    }
}

// A window whose sleeps are counted: a headless run in the machine's own
// time has none, so its waits cost the host nothing.
class counting_window : public host::window {
  public:
    int* sleeps;
    explicit counting_window(int* counter) : sleeps(counter) {}
    void take_events(std::vector<host::window_event>&) override {}
    void show(const pc::picture&) override {}
    void sleep_until_ns(uint64_t) override { ++*sleeps; }
    void set_state(const host::window_state&) override {}
    bool attended() const override { return false; }
};

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST(machine_time_in_process, a_headless_runs_waits_cost_the_host_no_time) {
    struct program_case {
        const char* what;
        int (*entry)();
        std::vector<host::script_event> events;
        double emulated_at_least_s;  // what it waited, on the machine's clock
    };
    host::script_event answer{0, host::event_kind::type, {}, "n"};
    host::script_event esc_down{5, host::event_kind::key_down, *host::key_by_name("esc"), {}};
    const program_case cases[] = {
        // 10 ticks of animation, 20 of fade, 9 held.
        {"the fade", transition_probe_main, {}, 39 * tick_s},
        // The 40-tick pause after "No Joystick Detected in Port #1".
        {"flight answered n", flight_main, {answer, esc_down}, 40 * tick_s},
    };
    char old_dir[4096] = {};
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir(SOURCE_DIR "/data"), 0);
    int saved_stdin = dup(STDIN_FILENO);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    close(null);
    for (const program_case& c : cases) {
        SCOPED_TRACE(c.what);
        flight_pitch = flight_yaw = flight_roll = 0;
        drift_angle_x = drift_angle_y = 270;
        joystick_off = 0;
        int sleeps = 0;
        host::session_config config;
        config.program_name = "test";
        config.events = c.events;
        auto front = std::make_unique<host::session>(std::move(config),
                                                     std::make_unique<counting_window>(&sleeps));
        std::string error;
        ASSERT_TRUE(front->start(error)) << error;
        pc::power_on(front.get());
        pc::set_speed(pc::speed::own_time);
        testing::internal::CaptureStdout();
        double cpu = thread_cpu_seconds();
        int status = c.entry();
        cpu = thread_cpu_seconds() - cpu;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(sleeps, 0);
        EXPECT_GE(static_cast<double>(pc::emulated_ns()) / 1e9, c.emulated_at_least_s);
        // Generous, for the sanitizers: the host's time is the work alone.
        EXPECT_LT(cpu, 2.0);
        front->finish();
        front.reset();
        pc::power_on();
    }
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    ASSERT_EQ(chdir(old_dir), 0);
}

TEST_F(machine_time, a_recording_shows_each_step_of_the_fade_and_of_the_wipe) {
    struct transition_case {
        const char* what;
        bool wipe;
        int steps;
        double step_cs;               // how long each step is shown
        int shortest_cs, longest_cs;  // a step's delay, as the hundredths fall
    };
    const transition_case cases[] = {
        {"fade", false, 20, tick_s * 100, 4, 6},  // a tick each: 3 or 4 refreshes
        {"wipe", true, 50, 100.0 / 70, 1, 2},     // a refresh each
    };
    for (const transition_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string d = run_dir(c.what, c.wipe);
        auto r = test::run({TRANSITION_PROBE_PATH, "--headless", "--record", "run.gif"}, d);
        ASSERT_EQ(r.status, 0) << r.err;
        int width = 0;
        std::vector<shown_frame> frames = frames_of(d + "/run.gif", width);
        // The block's steps, the transition's, then the statistics' text.
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(transition_probe_steps + c.steps + 1));
        std::size_t before = transition_probe_steps - 1;
        const shown_frame& moved = frames[before];
        EXPECT_EQ(moved.palette, probe_palette());
        int total_cs = 0;
        for (int step = 1; step <= c.steps; ++step) {
            SCOPED_TRACE(step);
            const shown_frame& f = frames[before + static_cast<std::size_t>(step)];
            if (step < c.steps) {
                EXPECT_GE(f.delay_cs, c.shortest_cs);
                EXPECT_LE(f.delay_cs, c.longest_cs);
                total_cs += f.delay_cs;
            }
            if (!c.wipe) {
                EXPECT_EQ(f.palette, faded(step));
                EXPECT_EQ(f.pixels, moved.pixels);
                continue;
            }
            // 2 more lines black at the top and 2 at the bottom each step.
            EXPECT_EQ(f.palette, moved.palette);
            int wrong_lines = 0;
            for (int y = 0; y < 200; ++y) {
                bool black = y < 2 * step || y >= 200 - 2 * step;
                auto line = f.pixels.begin() + y * width;
                bool all_black = std::all_of(line, line + width, [](uint8_t p) { return p == 0; });
                bool as_before = std::equal(line, line + width, moved.pixels.begin() + y * width);
                wrong_lines += black ? !all_black : !as_before;
            }
            EXPECT_EQ(wrong_lines, 0);
        }
        EXPECT_NEAR(total_cs, (c.steps - 1) * c.step_cs, 2);
    }
}

TEST_F(machine_time, a_screenshot_at_a_time_is_the_picture_the_display_shows_then) {
    struct moment {
        double ticks;  // when, in ticks of the probe's run
        int block;     // the block's step shown
        int faded;     // the fade's passes shown
    };
    // The block moves at each tick from 0 to 9; the fade's pass p is set at
    // tick 10 + p; the end stays from tick 30 on.
    const moment moments[] = {{0.5, 0, 0},   {3.5, 3, 0},   {9.5, 9, 0}, {10.5, 9, 1},
                              {19.5, 9, 10}, {29.5, 9, 20}, {35, 9, 20}};
    std::string d = run_dir("moments");
    std::vector<std::string> argv = {TRANSITION_PROBE_PATH, "--headless"};
    for (std::size_t i = 0; i < std::size(moments); ++i) {
        auto ns = static_cast<uint64_t>(moments[i].ticks * tick_s * 1e9);
        argv.push_back("--screenshot=@" + host::seconds_text(ns) + ":" + std::to_string(i) +
                       ".png");
    }
    for (int step = 1; step <= transition_probe_steps; ++step) {
        argv.push_back("--screenshot=" + std::to_string(step) + ":frame" + std::to_string(step) +
                       ".png");
    }
    auto r = test::run(argv, d);
    ASSERT_EQ(r.status, 0) << r.err;
    for (std::size_t i = 0; i < std::size(moments); ++i) {
        SCOPED_TRACE(moments[i].ticks);
        test::png_file at = test::read_png(d + "/" + std::to_string(i) + ".png");
        test::png_file frame =
            test::read_png(d + "/frame" + std::to_string(moments[i].block + 1) + ".png");
        ASSERT_TRUE(at.ok);
        ASSERT_TRUE(frame.ok);
        EXPECT_EQ(at.pixels, frame.pixels);
        EXPECT_EQ(palette_of(at), faded(moments[i].faded));
    }

    // A moment after the program's end is reported, and the run fails.
    auto late = test::run({TRANSITION_PROBE_PATH, "--headless", "--screenshot", "@100:late.png"},
                          run_dir("late"));
    EXPECT_EQ(late.status, 1);
    EXPECT_NE(late.err.find("late.png: the program ended at "), std::string::npos) << late.err;
    EXPECT_NE(late.err.find(" s of emulated time, before 100 s\n"), std::string::npos) << late.err;
}

// Starts `argv` in `in` with standard input from a FIFO that nobody writes
// and that stays open: not a terminal, never at its end.
test::run_result run_on_a_silent_pipe(const std::vector<std::string>& argv, const std::string& in) {
    std::string fifo = in + "/input";
    mkfifo(fifo.c_str(), 0600);
    int held = open(fifo.c_str(), O_RDWR);
    test::process p = test::start_with(argv, in, [&] {
        int input = open(fifo.c_str(), O_RDONLY);
        if (input < 0) {
            _exit(127);
        }
        dup2(input, 0);
    });
    test::run_result r = test::finish(p, 20);
    close(held);
    return r;
}

TEST_F(machine_time, a_run_waiting_for_input_that_cannot_come_ends_with_one_message) {
    const std::string calibrate = "0 joy 1 0.0 0.0\n0 type y\n";
    struct stuck_case {
        const char* what;
        std::string script;
        bool silent_pipe;  // standard input open but silent, else at its end
        std::string message;
    };
    const stuck_case cases[] = {
        {"a button keyed to a frame", calibrate + "1 button 1 1 down\n", false,
         "flight: stopped after 10 s of emulated time with no frame shown and no input given: "
         "the program waits on "
         "the game port, and the next scripted input (1 button 1 1 down) waits for a frame\n"},
        {"no input left, on a silent pipe", calibrate, true,
         "flight: stopped after 10 s of emulated time with no frame shown and no input given: "
         "the program waits on "
         "the game port, and no scripted input is left\n"},
    };
    for (const stuck_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string d = run_dir(c.silent_pipe ? "pipe" : "ended");
        test::write_text(d + "/keys.txt", c.script);
        std::vector<std::string> argv = {
            FLIGHT_PATH,      "--headless", "--dir",    std::string(SOURCE_DIR) + "/data",
            "--script",       "keys.txt",   "--record", "run.gif",
            "--record-input", "input.txt"};
        test::run_result r = c.silent_pipe ? run_on_a_silent_pipe(argv, d) : test::run(argv, d);
        EXPECT_EQ(r.status, 1) << r.err;
        std::size_t at = r.err.find("flight: stopped after");
        ASSERT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.substr(at, c.message.size()), c.message);
        EXPECT_EQ(r.err.find("stopped after", at + c.message.size()), std::string::npos) << r.err;
        // The files are kept whole: the recording ends on the question, the
        // input recording says where the run ended.
        int width = 0;
        EXPECT_FALSE(frames_of(d + "/run.gif", width).empty());
        EXPECT_EQ(width, 720);
        EXPECT_NE(test::read_text(d + "/input.txt").find("# ended after 0 frames shown\n"),
                  std::string::npos);
    }
}

TEST_F(machine_time, a_headless_recording_replays_to_the_same_pictures_and_statistics) {
    struct replay_case {
        const char* what;
        std::vector<std::string> argv;
        std::string script;
        std::vector<std::string> shots;
    };
    const std::string data = std::string(SOURCE_DIR) + "/data";
    const replay_case cases[] = {
        // Its frame rate comes from the clock.
        {"flight",
         {FLIGHT_PATH, "--headless", "--dir", data},
         "0 type n\n3 down right\n30 up right\n20 screenshot a.png\n40 tap esc\n",
         {"a.png"}},
        {"the fade",
         {TRANSITION_PROBE_PATH, "--headless", "--screenshot", "@1.3:a.png", "--record", "a.gif"},
         "",
         {"a.png", "a.gif"}},
    };
    for (const replay_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string live = run_dir(std::string(c.what) + "-live");
        std::string again = run_dir(std::string(c.what) + "-again");
        std::vector<std::string> recorded = c.argv;
        recorded.insert(recorded.end(), {"--record-input", live + "/input.txt"});
        if (!c.script.empty()) {
            test::write_text(live + "/keys.txt", c.script);
            recorded.insert(recorded.end(), {"--script", "keys.txt"});
        }
        auto first = test::run(recorded, live);
        ASSERT_EQ(first.status, 0) << first.err;
        std::vector<std::string> replayed = c.argv;
        replayed.insert(replayed.end(), {"--script", live + "/input.txt"});
        auto second = test::run(replayed, again);
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.out, first.out);
        for (const std::string& shot : c.shots) {
            std::string picture = test::read_text(live + "/" + shot);
            EXPECT_FALSE(picture.empty()) << shot;
            EXPECT_EQ(test::read_text(again + "/" + shot), picture) << shot;
        }
    }
}

}  // namespace
