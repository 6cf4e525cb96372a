// The window host for real: programs in SDL windows on an X server (Xvfb),
// keys sent by xdotool as a user's keyboard would send them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/png_reader.h"
#include "tests/host/run.h"

namespace {

// Whether the process is there and has not ended (a zombie has).
bool still_running(int pid) {
    std::string stat = test::read_text("/proc/" + std::to_string(pid) + "/stat");
    auto state = stat.rfind(") ");
    return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z';
}

// The X server of the tests: the one VGA3D_TEST_DISPLAY names (CI starts
// one), else a private Xvfb for this test.
class x_server {
  public:
    bool open(std::string& why) {
        if (const char* given = std::getenv("VGA3D_TEST_DISPLAY"); given != nullptr && *given) {
            display_ = given;
            return reachable(why);
        }
        int ready[2];
        if (pipe(ready) != 0) {
            why = "no pipe";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            std::string fd = std::to_string(ready[1]);
            int quiet = ::open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its number and then a new line, maybe apart; the
        // pipe stays open until both are in, or the server dies of EPIPE.
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(ready[0]);
        if (number.empty()) {
            why = "Xvfb could not be started (is the xvfb package installed?)";
            return false;
        }
        display_ = ":" + number;
        return reachable(why);
    }

    ~x_server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    std::string environment() const { return "DISPLAY=" + display_; }
    bool given() const { return pid_ < 0 && !display_.empty(); }

    test::run_result xdotool(std::vector<std::string> args) const {
        args.insert(args.begin(), {"/usr/bin/timeout", "20", "xdotool"});
        return test::run(args, ".", "", {environment()});
    }

  private:
    bool reachable(std::string& why) {
        if (access("/usr/bin/xdotool", X_OK) != 0) {
            why = "xdotool is not installed";
            return false;
        }
        // A server just started may take a moment to take connections.
        auto answer = xdotool({"getmouselocation"});
        for (int tries = 0; answer.status != 0 && tries < 50; ++tries) {
            usleep(100'000);
            answer = xdotool({"getmouselocation"});
        }
        if (answer.status != 0) {
            why = "no X server answers at " + display_ + ": " + answer.err;
            return false;
        }
        return true;
    }

    std::string display_;
    pid_t pid_ = -1;
};

class window : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!x.open(why)) {
            // A server named for the tests (as CI does) must be there; only
            // a machine without Xvfb or xdotool skips.
            if (x.given()) {
                FAIL() << "VGA3D_TEST_DISPLAY names an X server the tests cannot use: " << why;
            }
            GTEST_SKIP() << "no X server for the window tests: " << why;
        }
        dir = test::make_temp_dir();
    }
    void TearDown() override {
        if (!dir.empty()) {
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    }

    // Starts `program` in a window and returns its window once it is shown.
    std::string open(const std::string& program, const std::string& title,
                     std::vector<std::string> options = {},
                     std::vector<std::string> environment = {}) {
        options.insert(options.begin(), program);
        // Under the sanitizers: the display libraries SDL loads (D-Bus, Mesa)
        // keep memory to the end of the process, which is theirs to keep.
        environment.insert(environment.end(), {x.environment(), "ASAN_OPTIONS=detect_leaks=0"});
        running = test::start(options, dir, "", environment);
        auto found = x.xdotool({"search", "--sync", "--name", "^" + title + "$"});
        std::string id = found.out.substr(0, found.out.find('\n'));
        if (!id.empty()) {
            x.xdotool({"windowfocus", "--sync", id});
        }
        return id;
    }

    // flight, asking whether there is a joystick: answered no, and once it
    // flies (after its pause), Esc.
    test::run_result answer_no_and_end() {
        x.xdotool({"type", "n"});
        usleep(3'000'000);  // the pause after "No Joystick Detected"
        x.xdotool({"key", "Escape"});
        return test::finish(running);
    }

    x_server x;
    std::string dir;
    test::process running;
};

TEST_F(window, esc_from_the_keyboard_ends_the_program) {
    std::string id = open(PROBE_PATH, "probe");
    ASSERT_FALSE(id.empty());
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("key 01\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("gave up"), std::string::npos) << r.out;
}

TEST_F(window, console_reads_take_the_window_keys) {
    // The probe reads a line from the console first, as flight's question
    // does; standard input is at its end, so only the window can answer.
    test::write_text(dir + "/ask", "");
    std::string id = open(PROBE_PATH, "probe");
    ASSERT_FALSE(id.empty());
    x.xdotool({"type", "yes"});
    x.xdotool({"key", "Return"});
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("typed: yes\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("key 01\n"), std::string::npos) << r.out;
}

TEST_F(window, ctrl_f5_saves_a_screenshot_and_never_reaches_the_program) {
    std::string id = open(PROBE_PATH, "probe");
    ASSERT_FALSE(id.empty());
    x.xdotool({"key", "ctrl+F5"});
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("screenshot saved to " + dir + "/probe-001.png"), std::string::npos)
        << r.err;
    // Ctrl itself is the program's; F5 (3Fh, BFh) is the hotkey's.
    EXPECT_NE(r.out.find("key 1d\nkey 9d\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("key 3f"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("key bf"), std::string::npos) << r.out;
    test::png_file png = test::read_png(dir + "/probe-001.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
}

TEST_F(window, the_other_hotkeys_never_reach_the_program_either) {
    std::string id = open(PROBE_PATH, "probe");
    ASSERT_FALSE(id.empty());
    // Full screen on and off, pause and go on.
    for (const char* keys : {"alt+Return", "alt+Return", "alt+Pause", "alt+Pause"}) {
        x.xdotool({"key", keys});
    }
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    // Alt (38h, B8h) is the program's, Enter (1Ch) and Pause (E1h ...) the hotkeys'.
    EXPECT_NE(r.out.find("key 38\nkey b8\n"), std::string::npos) << r.out;
    for (const char* code : {"key 1c", "key 9c", "key e1", "key 45", "key c5"}) {
        EXPECT_EQ(r.out.find(code), std::string::npos) << code << "\n" << r.out;
    }
    EXPECT_NE(r.out.find("key 01\n"), std::string::npos) << r.out;
}

TEST_F(window, a_key_held_when_the_focus_goes_is_released) {
    std::string id = open(PROBE_PATH, "probe");
    ASSERT_FALSE(id.empty());
    std::string root = x.xdotool({"search", "--maxdepth", "0", "--name", ""}).out;
    root = root.substr(0, root.find('\n'));
    x.xdotool({"keydown", "Left"});
    x.xdotool({"windowfocus", "--sync", root});
    x.xdotool({"keyup", "Left"});  // released elsewhere: the window never sees it
    x.xdotool({"windowfocus", "--sync", id});
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("key e0\nkey 4b\nkey e0\nkey cb\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("held:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("e04b"), std::string::npos) << r.out;  // not still held
}

TEST_F(window, a_key_held_down_repeats_as_make_codes) {
    std::string id = open(PROBE_PATH, "probe");
    ASSERT_FALSE(id.empty());
    x.xdotool({"keydown", "Left"});
    // Past the X server's auto-repeat delay (660 ms) by a good margin.
    usleep(1'500'000);
    x.xdotool({"keyup", "Left"});
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    std::size_t makes = 0, breaks = 0;
    for (std::size_t at = 0; (at = r.out.find("key e0\nkey 4b\n", at)) != std::string::npos; ++at) {
        ++makes;
    }
    for (std::size_t at = 0; (at = r.out.find("key e0\nkey cb\n", at)) != std::string::npos; ++at) {
        ++breaks;
    }
    EXPECT_GE(makes, 2u) << r.out;
    EXPECT_EQ(breaks, 1u) << r.out;
}

TEST_F(window, closing_the_window_ends_the_program_as_esc_does) {
    std::string id = open(PROBE_PATH, "probe");
    ASSERT_FALSE(id.empty());
    test::run({X_CLOSE_PATH, id}, ".", "", {x.environment()});
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("key 01\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frames "), std::string::npos) << r.out;
}

TEST_F(window, a_window_destroyed_from_outside_ends_the_run_as_a_close_does) {
    // Each way a picture reaches the window: its own surface (software GL
    // here), SDL's software renderer, OpenGL.
    for (const char* output : {"", "software", "opengl"}) {
        SCOPED_TRACE(*output ? output : "the default");
        std::vector<std::string> environment;
        if (*output) {
            environment.push_back(std::string("SDL_RENDER_DRIVER=") + output);
        }
        std::string id = open(PROBE_PATH, "probe", {"--record", "out.gif"}, environment);
        ASSERT_FALSE(id.empty());
        usleep(300'000);
        x.xdotool({"windowclose", id});
        auto r = test::finish(running);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("key 01\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\nframes "), std::string::npos) << r.out;
        // The recording is whole and nothing else is left.
        EXPECT_EQ(test::names_in(dir), std::vector<std::string>{"out.gif"});
        EXPECT_EQ(test::read_text(dir + "/out.gif").rfind("GIF89a", 0), 0u);
        std::remove((dir + "/out.gif").c_str());
    }
}

// Recording or not: a recording cut short leaves no temporary file.
TEST_F(window, closing_it_again_ends_a_program_deaf_to_esc_at_once) {
    test::write_text(dir + "/deaf", "");
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        std::string id = open(PROBE_PATH, "probe",
                              recording ? std::vector<std::string>{"--record", "run.gif"}
                                        : std::vector<std::string>{});
        ASSERT_FALSE(id.empty());
        test::run({X_CLOSE_PATH, id}, ".", "", {x.environment()});
        usleep(300'000);
        test::run({X_CLOSE_PATH, id}, ".", "", {x.environment()});
        auto r = test::finish(running);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out.find("gave up"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("probe: the window was closed again; ended at once"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(test::names_in(dir), (std::vector<std::string>{"deaf"}));
    }
}

TEST_F(window, sigterm_ends_the_program_as_esc_does) {
    std::string id = open(PROBE_PATH, "probe");
    ASSERT_FALSE(id.empty());
    kill(running.pid, SIGTERM);
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("key 01\n"), std::string::npos) << r.out;
}

TEST_F(window, orbit_ends_on_esc_with_its_statistics) {
    std::string id = open(ORBIT_PATH, "orbit", {"--dir", std::string(SOURCE_DIR) + "/data"});
    ASSERT_FALSE(id.empty());
    // An Esc that comes before orbit has its own keyboard routine goes into
    // the BIOS's buffer, which orbit never reads: Esc again until it ends.
    for (int tries = 0; tries < 100 && still_running(running.pid); ++tries) {
        x.xdotool({"key", "Escape"});
        usleep(100'000);
    }
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nTotal frames:  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nFrames/second: "), std::string::npos) << r.out;
}

TEST_F(window, a_key_in_orbit_turns_the_picture_within_2_frames) {
    std::string id =
        open(ORBIT_PATH, "orbit", {"--dir", std::string(SOURCE_DIR) + "/data", "--scale", "2"});
    ASSERT_FALSE(id.empty());
    usleep(300'000);  // orbit is drawing its frames
    auto r = test::run({X_KEY_PICTURE_PATH, id, "Right", "5"}, ".", "", {x.environment()});
    ASSERT_EQ(r.status, 0) << r.err;
    // From the moment the X server has taken the key.
    double median_ms = 1e9;
    auto at = r.out.find("median: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    median_ms = std::atof(r.out.c_str() + at + 8);
    EXPECT_LT(median_ms, 2 * 1000.0 / 70) << r.out;
    x.xdotool({"key", "Escape"});
    auto end = test::finish(running);
    EXPECT_EQ(end.status, 0) << end.err;
}

// The mouse's lines of the mouse probe: x, y and buttons of each change.
struct mouse_report {
    int x, y, buttons;
};

std::vector<mouse_report> mouse_reports(const std::string& out) {
    std::vector<mouse_report> reports;
    std::size_t at = 0;
    while ((at = out.find("mouse ", at)) != std::string::npos) {
        mouse_report r{};
        if (std::sscanf(out.c_str() + at, "mouse %d %d %d", &r.x, &r.y, &r.buttons) == 3) {
            reports.push_back(r);
        }
        at += 6;
    }
    return reports;
}

TEST_F(window, the_pointer_over_the_picture_is_the_programs_mouse) {
    std::string id = open(MOUSE_PROBE_PATH, "mouse_probe");
    ASSERT_FALSE(id.empty());
    auto geometry = x.xdotool({"getwindowgeometry", "--shell", id});
    int width = 0, height = 0;
    std::size_t w = geometry.out.find("WIDTH="), h = geometry.out.find("HEIGHT=");
    ASSERT_NE(w, std::string::npos) << geometry.out;
    ASSERT_NE(h, std::string::npos) << geometry.out;
    width = std::atoi(geometry.out.c_str() + w + 6);
    height = std::atoi(geometry.out.c_str() + h + 7);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    auto pause = [] { usleep(400'000); };
    // The middle of the picture, a click of the left button there, a
    // right button held at the top-left corner; then Esc.
    x.xdotool({"mousemove", "--window", id, std::to_string(width / 2), std::to_string(height / 2)});
    pause();
    x.xdotool({"mousedown", "1"});
    pause();
    x.xdotool({"mouseup", "1"});
    pause();
    x.xdotool({"mousemove", "--window", id, "0", "0"});
    pause();
    x.xdotool({"mousedown", "3"});
    pause();
    x.xdotool({"mouseup", "3"});
    pause();
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("driver -1 buttons 3\n"), std::string::npos) << r.out;
    bool middle = false, clicked = false, corner = false, right = false;
    for (const mouse_report& m : mouse_reports(r.out)) {
        bool near_middle = std::abs(m.x - 320) <= 2 && std::abs(m.y - 100) <= 1;
        middle = middle || (near_middle && m.buttons == 0);
        clicked = clicked || (near_middle && m.buttons == 1);
        corner = corner || (m.x == 0 && m.y == 0 && m.buttons == 0);
        right = right || (m.x == 0 && m.y == 0 && m.buttons == 2);
    }
    EXPECT_TRUE(middle) << r.out;
    EXPECT_TRUE(clicked) << r.out;
    EXPECT_TRUE(corner) << r.out;
    EXPECT_TRUE(right) << r.out;
}

TEST_F(window, clicks_quicker_than_a_frame_each_reach_the_program) {
    std::string id = open(MOUSE_PROBE_PATH, "mouse_probe");
    ASSERT_FALSE(id.empty());
    x.xdotool({"mousemove", "--window", id, "10", "10"});
    usleep(300'000);
    // Each a press and a release sent at once, between two of the probe's
    // reads of the driver.
    for (int i = 0; i < 3; ++i) {
        x.xdotool({"click", "1"});
        usleep(200'000);
    }
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    ASSERT_EQ(r.status, 0) << r.err;
    int clicks = 0;
    int last = 0;
    for (const mouse_report& m : mouse_reports(r.out)) {
        clicks += last == 0 && m.buttons == 1 ? 1 : 0;
        last = m.buttons;
    }
    EXPECT_EQ(clicks, 3) << r.out;
}

// The X screen as an RGB picture (empty when it cannot be taken).
test::png_file grab_screen(const x_server& x, const std::string& file) {
    test::run({"/usr/bin/import", "-window", "root", "-depth", "8", "PNG24:" + file}, ".", "",
              {x.environment()});
    test::png_file screen = test::read_png(file);
    if (!screen.ok || screen.colour_type != PNG_COLOR_TYPE_RGB || screen.bit_depth != 8) {
        return {};
    }
    return screen;
}

// How far the X screen shows, in the window at (left, top) of width x height,
// the 720 x 400 text picture of the indexed PNG `golden`, as a 4:3 picture
// (or with square pixels, unless `aspect`) fitted and centred: of the golden's lit pixels, the
// share lit on the screen where the pixel's middle lands, and the same for its dark pixels.
struct likeness {
    double lit = 0, dark = 0;
};

likeness compare_shown(const test::png_file& screen, const test::png_file& golden, int left,
                       int top, int width, int height, bool aspect = true) {
    int shown_w = width;
    int shown_h = aspect ? width * 3 / 4
                         : width * static_cast<int>(golden.height) / static_cast<int>(golden.width);
    if (shown_h > height) {
        shown_h = height;
        shown_w = aspect
                      ? height * 4 / 3
                      : height * static_cast<int>(golden.width) / static_cast<int>(golden.height);
    }
    int x0 = left + (width - shown_w) / 2, y0 = top + (height - shown_h) / 2;
    auto bright = [](const uint8_t* rgb) { return std::max({rgb[0], rgb[1], rgb[2]}) > 64; };
    double lit = 0, lit_shown = 0, dark = 0, dark_shown = 0;
    for (uint32_t y = 0; y < golden.height; ++y) {
        for (uint32_t x = 0; x < golden.width; ++x) {
            bool golden_lit = bright(golden.palette[golden.pixels[y * golden.width + x]].data());
            auto sx = static_cast<uint32_t>(x0 + (2 * x + 1) * shown_w / (2 * golden.width));
            auto sy = static_cast<uint32_t>(y0 + (2 * y + 1) * shown_h / (2 * golden.height));
            if (sx >= screen.width || sy >= screen.height) {
                return {};
            }
            bool screen_lit = bright(&screen.pixels[(sy * screen.width + sx) * 3]);
            (golden_lit ? lit : dark) += 1;
            (golden_lit ? lit_shown : dark_shown) += golden_lit == screen_lit;
        }
    }
    return {lit > 0 ? lit_shown / lit : 0, dark > 0 ? dark_shown / dark : 0};
}

int geometry_field(const std::string& shell, const std::string& name) {
    std::size_t at = shell.find("\n" + name + "=");
    return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 2);
}

// Where the window is on the screen.
struct placement {
    int left, top, width, height;
};

placement place_of(const x_server& x, const std::string& id) {
    std::string shell = "\n" + x.xdotool({"getwindowgeometry", "--shell", id}).out;
    return {geometry_field(shell, "X"), geometry_field(shell, "Y"), geometry_field(shell, "WIDTH"),
            geometry_field(shell, "HEIGHT")};
}

// The colour on the screen at the middle of pixel (px, py) of a picture of
// picture_width x picture_height shown at 4:3, fitted and centred in the
// window at `at`.
std::array<uint8_t, 3> shown_pixel(const test::png_file& screen, placement at, int picture_width,
                                   int picture_height, int px, int py) {
    int shown_w = at.width, shown_h = at.width * 3 / 4;
    if (shown_h > at.height) {
        shown_h = at.height;
        shown_w = at.height * 4 / 3;
    }
    int x0 = at.left + (at.width - shown_w) / 2, y0 = at.top + (at.height - shown_h) / 2;
    auto sx = static_cast<uint32_t>(x0 + (2 * px + 1) * shown_w / (2 * picture_width));
    auto sy = static_cast<uint32_t>(y0 + (2 * py + 1) * shown_h / (2 * picture_height));
    if (sx >= screen.width || sy >= screen.height) {
        return {};
    }
    const uint8_t* rgb = &screen.pixels[(sy * screen.width + sx) * 3];
    return {rgb[0], rgb[1], rgb[2]};
}

TEST_F(window, flights_question_stands_in_the_window_while_it_waits) {
    test::png_file golden =
        test::read_png(std::string(SOURCE_DIR) + "/tests/goldens/flight_question.png");
    ASSERT_TRUE(golden.ok);
    ASSERT_EQ(golden.width, 720u);
    std::string id = open(FLIGHT_PATH, "flight", {"--dir", std::string(SOURCE_DIR) + "/data"});
    ASSERT_FALSE(id.empty());
    placement at = place_of(x, id);
    ASSERT_GT(at.width, 0);
    ASSERT_GT(at.height, 0);
    // The window draws at the monitor's rate: the question is there within
    // a few refreshes; the screen is looked at until then.
    likeness best;
    std::string grab = dir + "/screen.png";
    for (int tries = 0; tries < 40 && (best.lit < 0.9 || best.dark < 0.98); ++tries) {
        usleep(100'000);
        test::run({"/usr/bin/import", "-window", "root", "-depth", "8", "PNG24:" + grab}, ".", "",
                  {x.environment()});
        test::png_file screen = test::read_png(grab);
        if (screen.ok && screen.colour_type == PNG_COLOR_TYPE_RGB && screen.bit_depth == 8) {
            best = compare_shown(screen, golden, at.left, at.top, at.width, at.height);
        }
    }
    EXPECT_GE(best.lit, 0.9) << "the question's pixels are not in the window";
    EXPECT_GE(best.dark, 0.98);
    auto r = answer_no_and_end();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("\nDo you wish to use a joystick?n\nNo Joystick Detected in Port #1", 0),
              0u)
        << r.out;
}

TEST_F(window, text_at_a_whole_scale_shows_each_cell_in_its_two_colours) {
    // With square pixels the tests' 1024 x 768 screen opens the window at
    // the text's own 720 x 400.
    test::png_file golden =
        test::read_png(std::string(SOURCE_DIR) + "/tests/goldens/flight_question.png");
    ASSERT_TRUE(golden.ok);
    std::string id = open(FLIGHT_PATH, "flight",
                          {"--dir", std::string(SOURCE_DIR) + "/data", "--aspect", "off"});
    ASSERT_FALSE(id.empty());
    placement at = place_of(x, id);
    ASSERT_EQ(at.width, 720);
    ASSERT_EQ(at.height, 400);
    std::vector<std::array<uint8_t, 3>> colours;  // those the golden uses
    for (uint8_t index : golden.pixels) {
        if (std::find(colours.begin(), colours.end(), golden.palette[index]) == colours.end()) {
            colours.push_back(golden.palette[index]);
        }
    }
    // Each 9 x 16 cell: at most two colours, each one of the picture's own
    // (a blend would be a third, or a colour of none); and the question is
    // there. Looked at until it is, the window drawing at the monitor's rate.
    int mixed_cells = -1;
    likeness shown;
    for (int tries = 0; tries < 40 && (mixed_cells != 0 || shown.lit < 0.99); ++tries) {
        usleep(100'000);
        test::png_file screen = grab_screen(x, dir + "/screen.png");
        if (!screen.ok || static_cast<int>(screen.width) < at.left + 720 ||
            static_cast<int>(screen.height) < at.top + 400) {
            continue;
        }
        shown = compare_shown(screen, golden, at.left, at.top, 720, 400, false);
        mixed_cells = 0;
        for (int cell = 0; cell < 80 * 25; ++cell) {
            std::vector<std::array<uint8_t, 3>> seen;
            bool foreign = false;
            for (int y = cell / 80 * 16; y < cell / 80 * 16 + 16; ++y) {
                for (int x0 = cell % 80 * 9; x0 < cell % 80 * 9 + 9; ++x0) {
                    const uint8_t* rgb =
                        &screen.pixels[((static_cast<std::size_t>(at.top) + y) * screen.width +
                                        at.left + x0) *
                                       3];
                    std::array<uint8_t, 3> c{rgb[0], rgb[1], rgb[2]};
                    foreign =
                        foreign || std::find(colours.begin(), colours.end(), c) == colours.end();
                    if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
                        seen.push_back(c);
                    }
                }
            }
            mixed_cells += foreign || seen.size() > 2;
        }
    }
    EXPECT_EQ(mixed_cells, 0);
    EXPECT_GE(shown.lit, 0.99) << "the question's pixels are not in the window";
    EXPECT_GE(shown.dark, 0.99);
    auto r = answer_no_and_end();
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(window, alt_pause_holds_the_picture_until_pressed_again) {
    // The probe changes a pixel of its picture at every frame.
    std::string id = open(PROBE_PATH, "probe", {"--scale", "2"});
    ASSERT_FALSE(id.empty());
    placement at = place_of(x, id);
    ASSERT_GT(at.width, 0);
    ASSERT_GT(at.height, 0);
    std::string file = dir + "/screen.png";
    auto grab = [&] {
        test::run({"/usr/bin/import", "-window", "root", "-depth", "8", "PNG24:" + file}, ".", "",
                  {x.environment()});
        test::png_file screen = test::read_png(file);
        std::vector<uint8_t> shown;
        if (!screen.ok || screen.colour_type != PNG_COLOR_TYPE_RGB || screen.bit_depth != 8 ||
            at.left + at.width > static_cast<int>(screen.width) ||
            at.top + at.height > static_cast<int>(screen.height)) {
            return shown;
        }
        for (int y = at.top; y < at.top + at.height; ++y) {
            auto row = screen.pixels.begin() +
                       (static_cast<std::ptrdiff_t>(y) * screen.width + at.left) * 3;
            shown.insert(shown.end(), row, row + static_cast<std::ptrdiff_t>(at.width) * 3);
        }
        return shown;
    };
    // Waits a while for the picture to move on from `last`.
    auto moves_on = [&](const std::vector<uint8_t>& last) {
        for (int tries = 0; tries < 20; ++tries) {
            usleep(100'000);
            if (grab() != last) {
                return true;
            }
        }
        return false;
    };
    usleep(300'000);
    std::vector<uint8_t> running_picture = grab();
    ASSERT_FALSE(running_picture.empty());
    ASSERT_TRUE(moves_on(running_picture));
    x.xdotool({"key", "alt+Pause"});
    usleep(300'000);  // the bar drawn over the picture
    std::vector<uint8_t> paused = grab();
    usleep(700'000);
    EXPECT_EQ(grab(), paused) << "the picture moved while paused";
    x.xdotool({"key", "alt+Pause"});
    EXPECT_TRUE(moves_on(paused)) << "the picture stands after the pause";
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("gave up"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("key 01\n"), std::string::npos) << r.out;
}

TEST_F(window, the_scale_suits_the_desktop_and_one_past_it_is_taken_down) {
    if (x.given()) {
        GTEST_SKIP() << "the sizes below are those of the tests' own 1024 x 768 server";
    }
    struct {
        std::vector<std::string> options;
        int width, height;
        bool notice;
    } cases[] = {
        // 90 % of 1024 x 768 holds the text once across, larger than 13h twice.
        {{}, 720, 540, false},
        {{"--scale", "3"}, 960, 720, false},  // asked, and inside the desktop
        {{"--scale", "16"}, 960, 720, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        std::string id = open(PROBE_PATH, "probe", c.options);
        ASSERT_FALSE(id.empty());
        std::string shell = "\n" + x.xdotool({"getwindowgeometry", "--shell", id}).out;
        EXPECT_EQ(geometry_field(shell, "WIDTH"), c.width) << shell;
        EXPECT_EQ(geometry_field(shell, "HEIGHT"), c.height) << shell;
        x.xdotool({"key", "Escape"});
        auto r = test::finish(running);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string notice =
            "probe: --scale 16 makes a window larger than the desktop (1024 x 768); it opens at "
            "scale 3";
        EXPECT_EQ(r.err.find(notice) != std::string::npos, c.notice) << r.err;
    }
}

TEST_F(window, the_drivers_arrow_is_in_the_window_recorded_or_not) {
    for (bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "recording the input" : "not recording");
        std::vector<std::string> options = {"--dir", std::string(SOURCE_DIR) + "/data"};
        if (recorded) {
            options.insert(options.end(), {"--record-input", "input.txt"});
        }
        std::string id = open(TOUR_PATH, "tour", options);
        ASSERT_FALSE(id.empty());
        for (int step = 0; step < 3; ++step) {  // on to the mouse's step
            usleep(500'000);
            x.xdotool({"key", "space"});
        }
        usleep(500'000);
        // The pointer to the window's middle: the arrow's tip at the
        // picture's (160, 100), its inside round (163, 106).
        placement at = place_of(x, id);
        ASSERT_GT(at.width, 0);
        x.xdotool({"mousemove", "--window", id, std::to_string(at.width / 2),
                   std::to_string(at.height / 2)});
        usleep(400'000);
        x.xdotool({"key", "ctrl+F5"});
        usleep(300'000);
        test::png_file shot = test::read_png(dir + "/tour-001.png");
        ASSERT_TRUE(shot.ok);
        ASSERT_EQ(shot.width, 320u);
        EXPECT_EQ(shot.pixels[100 * 320 + 160], 0) << "the tip, in the outline's colour";
        EXPECT_EQ(shot.pixels[106 * 320 + 163], 15) << "the inside";
        std::array<uint8_t, 3> body{};
        for (int c = 0; c < 3; ++c) {
            body[static_cast<std::size_t>(c)] =
                static_cast<uint8_t>(shot.palette[15][static_cast<std::size_t>(c)]);
        }
        // The window shows it: the inside's colour on the screen where
        // the arrow's inside is, at the monitor's rate.
        bool shown = false;
        for (int tries = 0; tries < 20 && !shown; ++tries) {
            test::png_file screen = grab_screen(x, dir + "/screen.png");
            shown = screen.ok && shown_pixel(screen, at, 320, 200, 163, 106) == body &&
                    shown_pixel(screen, at, 320, 200, 162, 105) == body;
            usleep(100'000);
        }
        EXPECT_TRUE(shown) << "the arrow's inside is not on the screen";
        x.xdotool({"key", "Escape"});
        auto r = test::finish(running);
        EXPECT_EQ(r.status, 0) << r.err;
        std::remove((dir + "/tour-001.png").c_str());
    }
}

// The line "Total frames:  N" of a program's statistics.
std::string total_frames(const std::string& out) {
    std::size_t at = out.find("Total frames:");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// Replays the input recorded in `dir` headless in a fresh directory: the
// same screenshots as the ones taken by hand, and the same frames shown.
void expect_same_replay(const std::string& program, const std::string& dir,
                        const test::run_result& live, const std::vector<std::string>& shots) {
    std::string replay = test::make_temp_dir();
    auto again = test::run({program, "--headless", "--dir", std::string(SOURCE_DIR) + "/data",
                            "--script", dir + "/input.txt"},
                           replay);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(total_frames(live.out), "") << live.out;
    EXPECT_EQ(total_frames(again.out), total_frames(live.out));
    for (const std::string& shot : shots) {
        SCOPED_TRACE(shot);
        std::string picture = test::read_text(dir + "/" + shot);
        EXPECT_FALSE(picture.empty());
        EXPECT_EQ(test::read_text(replay + "/" + shot), picture);
    }
    std::system(("rm -rf '" + replay + "'").c_str());
}

TEST_F(window, a_recorded_orbit_replays_headless_to_the_same_pictures) {
    std::string id =
        open(ORBIT_PATH, "orbit",
             {"--dir", std::string(SOURCE_DIR) + "/data", "--record-input", "input.txt"});
    ASSERT_FALSE(id.empty());
    auto hold = [&](const char* key, int ms) {
        x.xdotool({"keydown", key});
        usleep(ms * 1000);
        x.xdotool({"keyup", key});
    };
    hold("Right", 400);
    x.xdotool({"key", "ctrl+F5"});
    hold("Up", 250);
    x.xdotool({"key", "Left"});  // a tap quicker than a frame
    usleep(100'000);
    x.xdotool({"key", "ctrl+F5"});
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string recorded = test::read_text(dir + "/input.txt");
    EXPECT_EQ(recorded.rfind("# orbit (vga3d ", 0), 0u) << recorded;
    for (const char* line : {" down right\n", " up right\n", " screenshot orbit-001.png\n",
                             " screenshot orbit-002.png\n", " down esc\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    expect_same_replay(ORBIT_PATH, dir, r, {"orbit-001.png", "orbit-002.png"});
}

TEST_F(window, a_flight_calibrated_with_a_stick_replays_headless_to_the_same_pictures) {
    std::string fifo = dir + "/stick";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string id =
        open(STICK_FLIGHT_PATH, "flight",
             {"--dir", std::string(SOURCE_DIR) + "/data", "--record-input", "input.txt"},
             {"VGA3D_TEST_STICK=" + fifo});
    ASSERT_FALSE(id.empty());
    std::FILE* stick = std::fopen(fifo.c_str(), "w");
    ASSERT_NE(stick, nullptr);
    auto move = [&](int x_axis, int y_axis, int a, int b, int ms) {
        std::fprintf(stick, "%d %d %d %d\n", x_axis, y_axis, a, b);
        std::fflush(stick);
        usleep(ms * 1000);
    };
    // The answer, then each corner with its button, let go before the
    // program looks for the next one.
    move(-32768, -32768, 0, 0, 100);
    x.xdotool({"type", "y"});
    move(-32768, -32768, 0, 0, 300);
    move(-32768, -32768, 1, 0, 50);
    move(-32768, -32768, 0, 0, 400);
    move(32767, 32767, 0, 0, 300);
    move(32767, 32767, 0, 1, 50);
    move(32767, 32767, 0, 0, 100);
    move(0, 0, 0, 0, 100);
    x.xdotool({"key", "x"});  // any key to go on
    usleep(300'000);
    move(-32768, 0, 0, 0, 400);
    move(0, 16000, 0, 0, 300);
    move(0, 0, 0, 0, 100);
    x.xdotool({"key", "ctrl+F5"});
    std::fclose(stick);
    x.xdotool({"key", "Escape"});
    auto r = test::finish(running);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Calibration Complete"), std::string::npos) << r.out;
    std::string recorded = test::read_text(dir + "/input.txt");
    EXPECT_EQ(recorded.rfind("# flight (vga3d ", 0), 0u) << recorded;
    for (const char* line : {"\n@1 joy 1 ", " down y\n", " button 1 1 down\n", " button 1 2 down\n",
                             " screenshot flight-001.png\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    expect_same_replay(FLIGHT_PATH, dir, r, {"flight-001.png"});
}

TEST(window_unavailable, without_a_display_the_host_says_so_and_suggests_headless) {
    auto r = test::run({PROBE_PATH}, ".", "", {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("probe: cannot open a window"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
