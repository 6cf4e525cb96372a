// A host made here from the window's four calls alone runs orbit with each
// of its golden scripts to the golden picture, and is handed the pictures
// as the program goes: a new kind of host needs nothing more.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "demos/orbit/orbit.h"
#include "host/script/script.h"
#include "host/session/session.h"
#include "platform/machine.h"
#include "tests/host/run.h"
#include "tests/support/golden_picture.h"

namespace {

const std::string goldens = VGA3D_SOURCE_DIR "/tests/goldens/";
const std::string data_dir = VGA3D_SOURCE_DIR "/data";

class four_calls final : public host::window {
  public:
    void take_events(std::vector<host::window_event>&) override {}
    void show(const pc::picture& p) override {
        ++pictures;
        widths.push_back(p.width);
    }
    void sleep_until_ns(uint64_t deadline_ns) override {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline_ns)));
    }
    void set_state(const host::window_state& s) override { states.push_back(s); }

    int pictures = 0;
    std::vector<int> widths;
    std::vector<host::window_state> states;
};

using test::golden;

// The goldens of orbit.
std::vector<golden> orbit_goldens() {
    std::vector<golden> list = test::read_goldens(goldens + "goldens.txt");
    std::erase_if(list, [](const golden& g) { return g.program != "orbit"; });
    return list;
}

// What a run showed its window, and how it ended.
struct outcome {
    int status = -1;
    bool complete = false;  // every screenshot taken
    bool statistics = false;
    int pictures = 0;
    bool frames_handed = false;  // mode 13h pictures among them
    int last_width = 0;
    int states = 0;
};

// orbit with the script of `g` and its screenshot into `shot`, in a window
// of four calls, at the period speed as in a window (the window's sleeps
// pace it).
outcome run_orbit(const golden& g, const std::string& shot) {
    outcome o;
    host::script_result script = host::parse_script(test::read_text(goldens + g.name + ".script"));
    if (script.error_line != 0) {
        return o;
    }
    script.events.push_back(
        host::script_event{static_cast<uint32_t>(g.frame), host::event_kind::screenshot, {}, shot});
    std::stable_sort(script.events.begin(), script.events.end(), host::comes_before);
    host::session_config config;
    config.program_name = "orbit";
    config.events = std::move(script.events);
    config.screenshot_dir = shot.substr(0, shot.rfind('/'));
    auto made = std::make_unique<four_calls>();
    four_calls& window = *made;
    host::session front(std::move(config), std::move(made));
    std::string error;
    if (!front.start(error) || chdir(data_dir.c_str()) != 0) {
        return o;
    }
    pc::power_on(&front);
    pc::set_speed(pc::speed::period);
    testing::internal::CaptureStdout();
    o.status = orbit_main();
    o.statistics =
        testing::internal::GetCapturedStdout().find("Total frames:  ") != std::string::npos;
    o.complete = front.finish();
    o.pictures = window.pictures;
    o.frames_handed =
        std::find(window.widths.begin(), window.widths.end(), 320) != window.widths.end();
    o.last_width = window.widths.empty() ? 0 : window.widths.back();
    o.states = static_cast<int>(window.states.size());
    return o;
}

// The same in a process of its own, as a program starts: orbit keeps its
// camera's place between runs.
outcome run_orbit_apart(const golden& g, const std::string& shot) {
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        outcome o = run_orbit(g, shot);
        _exit(write(ends[1], &o, sizeof o) == static_cast<ssize_t>(sizeof o) ? 0 : 1);
    }
    close(ends[1]);
    outcome o;
    if (child < 0 || read(ends[0], &o, sizeof o) != static_cast<ssize_t>(sizeof o)) {
        o = outcome{};
    }
    close(ends[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return o;
}

TEST(window_of_four_calls, runs_orbit_to_its_golden_pictures) {
    std::vector<golden> list = orbit_goldens();
    ASSERT_GE(list.size(), 2u);
    for (const golden& g : list) {
        SCOPED_TRACE(g.name);
        std::string scratch = test::make_temp_dir();
        ASSERT_FALSE(scratch.empty());
        std::string shot = scratch + "/" + g.name + ".png";
        outcome o = run_orbit_apart(g, shot);
        EXPECT_EQ(o.status, 0);
        EXPECT_TRUE(o.complete);
        EXPECT_TRUE(o.statistics);
        test::picture_difference difference;
        ASSERT_NO_FATAL_FAILURE(test::compare_with_golden(
            shot, goldens + g.name + ".png", "scripts/regenerate-goldens", &difference));
        EXPECT_EQ(difference.differing, 0u) << test::describe(difference);
        // Handed the frames as they came, and last the text screen orbit
        // ends on; orbit shows no mouse cursor and is never paused.
        EXPECT_GE(o.pictures, 2);
        EXPECT_TRUE(o.frames_handed);
        EXPECT_EQ(o.last_width, 720);
        EXPECT_EQ(o.states, 0);
        std::system(("rm -rf '" + scratch + "'").c_str());
    }
}

}  // namespace
