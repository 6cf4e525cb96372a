// The toolkit tour runs headless from its first step to its last with the
// script tests/goldens/tour.script, and every picture the script takes must
// be the golden one in tests/goldens/tour/, pixel for pixel. With
// VGA3D_REGENERATE_GOLDENS=1 in the environment the pictures are written
// there instead (scripts/regenerate-goldens).
//
// The run is the headless host's (its script, its screenshots) with the
// tour inside this test, on a clock that steps at every reading: the
// fades' tick waits and the wipes' retrace waits then end at once instead
// of taking seconds of real time. The pictures are keyed to frames shown,
// so they are the ones the program gives on the real clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demos/tour/tour.h"
#include "host/script/script.h"
#include "host/session/session.h"
#include "platform/machine.h"
#include "tests/host/run.h"
#include "tests/support/golden_picture.h"
#include "tests/support/test_window.h"

namespace {

const std::string goldens = VGA3D_SOURCE_DIR "/tests/goldens/";
const std::string data_dir = VGA3D_SOURCE_DIR "/data";

// The headless host's window, its clock moving 20 us at every reading: a
// retrace (1.5 ms) still spans many readings, so no wait misses its moment.
std::unique_ptr<test::test_window> stepping_clock_window() {
    auto w = std::make_unique<test::test_window>();
    w->step_ns = 20'000;
    w->user_there = false;
    return w;
}

struct tour_run {
    int status = -1;
    bool complete = false;
    std::string out;
};

// The tour under the headless host with `script_file`, screenshots into
// `dir`, the emulated current directory the data directory, as the tour
// program runs it with --headless --dir data --script.
tour_run run_tour(const std::string& script_file, const std::string& dir) {
    tour_run r;
    host::script_result script = host::parse_script(test::read_text(script_file));
    EXPECT_EQ(script.error_line, 0) << script.error;
    for (host::script_event& e : script.events) {
        if (e.kind == host::event_kind::screenshot) {
            e.text = dir + "/" + e.text;
        }
    }
    std::stable_sort(
        script.events.begin(), script.events.end(),
        [](const host::script_event& a, const host::script_event& b) { return a.frame < b.frame; });
    host::session_config config;
    config.program_name = "tour";
    config.events = std::move(script.events);
    config.screenshot_dir = dir;
    host::session front(std::move(config), stepping_clock_window());
    std::string error;
    if (!front.start(error)) {
        ADD_FAILURE() << error;
        return r;
    }
    std::vector<char> here(4096);
    if (getcwd(here.data(), here.size()) == nullptr || chdir(data_dir.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << data_dir;
        return r;
    }
    pc::power_on(&front);
    pc::set_speed(pc::speed::max);
    testing::internal::CaptureStdout();
    r.status = tour_main();
    r.out = testing::internal::GetCapturedStdout();
    r.complete = front.finish();
    pc::power_on();
    EXPECT_EQ(chdir(here.data()), 0);
    return r;
}

class tour_pictures_test : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = test::make_temp_dir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string dir;
};

TEST_F(tour_pictures_test, every_step_shows_its_golden_picture) {
    std::vector<std::string> names = test::screenshots_of(goldens + "tour.script");
    ASSERT_GE(names.size(), 9u);
    tour_run run = run_tour(goldens + "tour.script", dir);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(run.complete) << "a screenshot of the script was not taken";
    EXPECT_EQ(run.out, "\nThat was the toolkit tour.");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string shot = dir + "/" + name;
        std::string expected_path = goldens + "tour/" + name;
        ASSERT_TRUE(test::file_exists(shot));
        if (test::regenerating_goldens()) {
            test::write_text(expected_path, test::read_text(shot));
            continue;
        }
        test::picture_difference difference;
        ASSERT_NO_FATAL_FAILURE(test::compare_with_golden(
            shot, expected_path, "scripts/regenerate-goldens tour", &difference));
        if (difference.differing != 0) {
            std::string kept = std::string(TOUR_ACTUAL_DIR) + "/" + name;
            test::write_text(kept, test::read_text(shot));
            ADD_FAILURE() << test::describe(difference) << "; the picture shown is kept as " << kept
                          << "; if the change is meant, review it and run "
                          << "scripts/regenerate-goldens tour";
        }
    }
    if (test::regenerating_goldens()) {
        GTEST_SKIP() << "wrote the tour's pictures in " << goldens << "tour/";
    }
}

TEST_F(tour_pictures_test, without_its_pictures_the_tour_says_so_and_ends) {
    test::write_text(dir + "/run.script", "100 tap esc\n");
    test::run_result run =
        test::run({TOUR_PATH, "--headless", "--script", "run.script", "--dir", "."}, dir);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "\nCouldn't open file tour.pcx\nCouldn't open file tour_sprites.pcx\n");
}

}  // namespace
