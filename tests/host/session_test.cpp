// The session between the host and the machine: when scripted keys and
// typed text reach the program, the rules for a window's input, how soon a
// quit ends it, and a pause.

#include "host/session/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <functional>
#include <utility>

#include "host/headless/headless_window.h"
#include "host/terminal/signals.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/trace.h"
#include "tests/support/set_vector.h"
#include "tests/support/test_window.h"

namespace {

constexpr far_ptr keyboard_buffer_head{0x0040, 0x001a};
constexpr far_ptr keyboard_buffer_tail{0x0040, 0x001c};

host::script_event key(uint32_t frame, const char* name, bool down) {
    return host::script_event{frame,
                              down ? host::event_kind::key_down : host::event_kind::key_up,
                              *host::key_by_name(name),
                              {}};
}

host::script_event typed(uint32_t frame, const char* text) {
    return host::script_event{frame, host::event_kind::type, {}, text};
}

class session_test : public ::testing::Test {
  protected:
    void SetUp() override {
        // Standard input is nobody's terminal here.
        int null = open("/dev/null", O_RDONLY);
        saved_stdin = dup(STDIN_FILENO);
        dup2(null, STDIN_FILENO);
        close(null);
    }
    void TearDown() override {
        if (front) {
            front->finish();
        }
        pc::power_on();
        dup2(saved_stdin, STDIN_FILENO);
        close(saved_stdin);
    }

    void begin(std::vector<host::script_event> events) {
        host::session_config config;
        config.program_name = "test";
        config.events = std::move(events);
        front = std::make_unique<host::session>(std::move(config),
                                                std::make_unique<host::headless_window>());
        std::string error;
        ASSERT_TRUE(front->start(error)) << error;
        pc::power_on(front.get());
        cpu_regs regs;
        regs.ax = 0x0013;
        int86(0x10, &regs, &regs);
    }

    // Shows one frame: a whole picture written into video memory.
    void show_frame() { far_fill(far_ptr{0xa000, 0}, 0, 64000); }

    // Whether a key went into the BIOS keyboard buffer, looked at without
    // asking the BIOS (which would count as the program listening).
    bool bios_buffer_has_key() {
        for (int i = 0; i < 200; ++i) {
            enable_interrupts();  // service points: the keyboard's bytes go in
        }
        return peek_word(keyboard_buffer_head) != peek_word(keyboard_buffer_tail);
    }

    std::unique_ptr<host::session> front;
    int saved_stdin = -1;
};

TEST_F(session_test, keys_of_frame_0_wait_for_the_first_frame_when_nobody_listens) {
    begin({key(0, "a", true), key(0, "a", false)});
    EXPECT_FALSE(bios_buffer_has_key());
    show_frame();
    EXPECT_TRUE(bios_buffer_has_key());
}

TEST_F(session_test, keys_of_frame_0_go_in_as_the_program_takes_the_keyboard) {
    begin({key(0, "a", true), key(0, "a", false), key(3, "b", true)});
    EXPECT_FALSE(bios_buffer_has_key());
    front->keyboard_taken();
    EXPECT_TRUE(bios_buffer_has_key());
    EXPECT_EQ(pc::frames_shown(), 0u);
}

TEST_F(session_test, typed_text_of_frame_0_is_there_at_once_and_later_text_at_its_frame) {
    begin({typed(0, "y\r"), typed(2, "n")});
    EXPECT_FALSE(front->input_ended());
    EXPECT_EQ(front->terminal_key(), 'y');
    EXPECT_EQ(front->terminal_key(), '\r');
    EXPECT_EQ(front->terminal_key(), -1);
    EXPECT_TRUE(front->input_ended());  // standard input is at its end too
    show_frame();
    EXPECT_EQ(front->terminal_key(), -1);
    show_frame();
    EXPECT_FALSE(front->input_ended());
    EXPECT_EQ(front->terminal_key(), 'n');
    EXPECT_TRUE(front->input_ended());
}

TEST_F(session_test, keys_nobody_takes_fill_the_bios_buffer_and_it_is_said_once) {
    std::vector<host::script_event> events;
    for (int i = 0; i < 40; ++i) {
        events.push_back(key(1, "a", true));
        events.push_back(key(1, "a", false));
    }
    begin(std::move(events));
    ::testing::internal::CaptureStderr();
    show_frame();
    show_frame();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("test: keys were dropped"), std::string::npos) << said;
    EXPECT_EQ(said.find("dropped"), said.rfind("dropped")) << said;
    EXPECT_TRUE(bios_buffer_has_key());
}

// A session whose input comes from a test window.
struct windowed {
    test::test_window* window = nullptr;
    std::unique_ptr<host::session> session;

    explicit windowed(host::session_config config = {}) {
        if (config.program_name.empty()) {
            config.program_name = "test";
        }
        auto w = std::make_unique<test::test_window>();
        window = w.get();
        session = std::make_unique<host::session>(std::move(config), std::move(w));
    }
    // The window's events, taken at once as at the session's next poll.
    void give(std::vector<host::window_event> events) {
        window->events.insert(window->events.end(), events.begin(), events.end());
        session->poll();
    }
    void key(const char* name, bool down, bool repeat = false) {
        give({test::key_event(*host::key_by_name(name), down, repeat)});
    }
};

TEST_F(session_test, the_system_pointer_hides_while_the_program_has_a_pointer_of_its_own) {
    windowed s;
    std::string error;
    ASSERT_TRUE(s.session->start(error)) << error;
    pc::power_on(s.session.get());
    auto mouse = [](uint16_t function) {
        cpu_regs regs;
        regs.ax = function;
        int86(0x33, &regs, &regs);
    };
    constexpr uint64_t ms = 1'000'000;
    struct {
        const char* what;
        uint16_t function;  // int 33h, or none
        uint64_t later_ns;  // then this much host time
        bool hidden;
    } steps[] = {
        {"at the start", 0xffff, 0, false},
        {"the driver reset", 0x00, 0, false},
        {"its cursor shown", 0x01, 0, true},
        {"and hidden", 0x02, 0, false},
        {"the position read, the cursor hidden", 0x03, 0, true},
        {"still drawing its own", 0xffff, 400 * ms, true},
        {"no read for over half a second", 0xffff, 200 * ms, false},
        {"the motion read", 0x0b, 0, true},
        {"the cursor shown while reading", 0x01, 600 * ms, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.function != 0xffff) {
            mouse(step.function);
        }
        s.window->clock += step.later_ns;
        s.session->poll();
        EXPECT_EQ(s.window->state.pointer_hidden, step.hidden);
    }
    s.session->finish();
}

std::vector<uint8_t> routine_bytes;

void byte_routine() {
    routine_bytes.push_back(inp(0x60));
    outp(0x20, 0x20);
}

TEST_F(session_test, a_tap_quicker_than_a_frame_is_held_until_a_frame_is_shown) {
    windowed keyboard;
    std::string error;
    ASSERT_TRUE(keyboard.session->start(error)) << error;
    pc::power_on(keyboard.session.get());
    // The BIOS's routine takes both bytes at once: none is left waiting to
    // reach the program's routine later.
    keyboard.key("a", true);
    keyboard.key("a", false);
    (void)inp(0x21);
    test::set_vector_through_dos(9, byte_routine);
    routine_bytes.clear();
    show_frame();
    EXPECT_TRUE(routine_bytes.empty());
    keyboard.key("a", true);
    keyboard.key("a", false);
    keyboard.key("b", true);
    (void)inp(0x21);
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e}));
    // The release and what followed it go in once the program has begun
    // a frame with the key held and shown it.
    show_frame();
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e}));
    show_frame();
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e, 0x9e, 0x30}));
    // Without a frame, a quarter of a second lets it go.
    keyboard.key("b", false);
    keyboard.key("b", true);
    keyboard.key("b", false);
    keyboard.window->clock += 260'000'000;
    keyboard.key("a", true);
    (void)inp(0x21);
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e, 0x9e, 0x30, 0xb0, 0x30}));
    keyboard.window->clock += 260'000'000;
    keyboard.key("a", false);
    (void)inp(0x21);
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e, 0x9e, 0x30, 0xb0, 0x30, 0xb0, 0x1e}));
    show_frame();
    show_frame();
    EXPECT_EQ(routine_bytes.back(), 0x9e);
    keyboard.session->finish();
}

// The mouse buttons as the program finds them (int 33h function 3): first
// those held or pressed since it last asked, then those held.
std::array<int, 2> driver_buttons() {
    std::array<int, 2> answers{};
    for (int& answer : answers) {
        cpu_regs regs;
        regs.ax = 0x0003;
        int86(0x33, &regs, &regs);
        answer = regs.bx;
    }
    return answers;
}

host::window_event buttons_event(uint8_t held) {
    host::window_event e(host::window_event_kind::mouse_buttons);
    e.buttons = held;
    return e;
}

TEST_F(session_test, every_windows_input_goes_by_one_set_of_rules) {
    using host::window_event_kind;
    host::pc_key a = *host::key_by_name("a");
    host::pc_key b = *host::key_by_name("b");
    host::window_event pause(window_event_kind::pause);
    host::window_event focus_lost(window_event_kind::focus_lost);
    struct rule_case {
        const char* what;
        std::vector<host::window_event> events;
        std::vector<uint8_t> bytes;  // what the program's keyboard routine got
        std::array<int, 2> buttons;  // the mouse buttons pressed, then those held
    } cases[] = {
        {"a key down, repeating, up",
         {test::key_event(a, true), test::key_event(a, true, true), test::key_event(a, false)},
         {0x1e, 0x1e, 0x9e},
         {0, 0}},
        {"a repeat or a release of a key never pressed",
         {test::key_event(a, true, true), test::key_event(b, false)},
         {},
         {0, 0}},
        {"keys held when the focus goes, released later",
         {test::key_event(a, true), test::key_event(b, true), focus_lost,
          test::key_event(a, false)},
         {0x1e, 0x30, 0x9e, 0xb0},
         {0, 0}},
        {"a key pressed while paused, repeating after",
         {pause, test::key_event(a, true), pause, test::key_event(a, true, true),
          test::key_event(a, false)},
         {},
         {0, 0}},
        {"a key held through a pause", {test::key_event(a, true), pause, pause}, {0x1e}, {0, 0}},
        {"buttons held and released",
         {buttons_event(1), buttons_event(3), buttons_event(2)},
         {},
         {3, 2}},
        {"a click between two polls", {buttons_event(1), buttons_event(0)}, {}, {1, 0}},
        {"a button pressed while paused, another after",
         {pause, buttons_event(1), pause, buttons_event(3)},
         {},
         {2, 2}},
        {"buttons held when the focus goes", {buttons_event(5), focus_lost}, {}, {5, 0}},
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.what);
        windowed w;
        std::string error;
        ASSERT_TRUE(w.session->start(error)) << error;
        pc::power_on(w.session.get());
        test::set_vector_through_dos(9, byte_routine);
        routine_bytes.clear();
        w.give(c.events);
        // Frames for the quick taps' releases to go in.
        for (int frame = 0; frame < 3; ++frame) {
            show_frame();
        }
        EXPECT_EQ(routine_bytes, c.bytes);
        EXPECT_EQ(driver_buttons(), c.buttons);
        EXPECT_FALSE(w.window->state.paused);
        w.session->finish();
    }
}

// The input recording is written in place: a run that cannot start (its
// GIF cannot be begun) must leave the file that was there as it was.
TEST_F(session_test, a_run_that_cannot_start_leaves_the_input_recording_file_alone) {
    char path[] = "/tmp/recorded-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "kept\n", 5), 5);
    close(fd);
    host::session_config config;
    config.program_name = "test";
    config.gif_path = std::string(path) + ".none/out.gif";
    config.input_recording_path = path;
    config.input_recording_head = "test (vga3d)";
    host::session s(std::move(config), std::make_unique<host::headless_window>());
    std::string error;
    EXPECT_FALSE(s.start(error));
    EXPECT_FALSE(error.empty());
    std::array<char, 16> text{};
    fd = open(path, O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(read(fd, text.data(), text.size()), 5);
    close(fd);
    unlink(path);
    EXPECT_STREQ(text.data(), "kept\n");
}

TEST_F(session_test, recorded_input_waits_for_the_next_read_or_frame_and_says_which) {
    char path[] = "/tmp/recorded-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    host::session_config config;
    config.program_name = "test";
    config.input_recording_path = path;
    config.input_recording_head = "test (vga3d)";
    windowed keyboard(std::move(config));
    std::string error;
    ASSERT_TRUE(keyboard.session->start(error)) << error;
    pc::power_on(keyboard.session.get());
    host::window_event mouse(host::window_event_kind::mouse_at);
    mouse.x = 10;
    mouse.y = 20;
    // Before the first frame: nothing goes in until the program reads its
    // input, the status of the BIOS keyboard here (the first read).
    keyboard.key("a", true);
    keyboard.give({mouse});
    mouse.x = 30;
    keyboard.give({mouse});  // the way there is one move
    EXPECT_FALSE(bios_buffer_has_key());
    cpu_regs regs;
    regs.ax = 0x0100;
    int86(0x16, &regs, &regs);
    EXPECT_EQ(regs.flags & flag_zero, 0) << "no key waiting at the read";
    // After it, the frames: the release goes in with the frame shown.
    keyboard.key("a", false);
    show_frame();
    EXPECT_TRUE(keyboard.session->finish());
    std::string text;
    char buffer[256];
    int in = open(path, O_RDONLY);
    for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(in);
    unlink(path);
    EXPECT_EQ(text,
              "# test (vga3d)\n"
              "@1 down a\n"
              "@1 mouse 30 20\n"
              "1 up a\n"
              "# ended after 1 frames shown\n");
}

constexpr uint64_t ms = 1'000'000;
constexpr far_ptr tick_counter{0x0040, 0x006c};

bool esc_seen = false;

void esc_routine() {
    if (inp(0x60) == 0x01) {
        esc_seen = true;
    }
    outp(0x20, 0x20);
}

// A program of the usual shape at the period speed, in a test window whose
// clock moves only when the program's work or the machine's pacing moves
// it: a control step that ends it on Esc, some work, a frame shown.
class timed_run_test : public session_test {
  protected:
    void TearDown() override {
        if (timed) {
            timed->session->finish();
        }
        session_test::TearDown();
    }

    windowed& begin_timed() {
        if (timed) {
            timed->session->finish();
        }
        timed = std::make_unique<windowed>();
        windowed& s = *timed;
        std::string error;
        EXPECT_TRUE(s.session->start(error)) << error;
        pc::power_on(s.session.get());
        pc::set_speed(pc::speed::period);
        cpu_regs regs;
        regs.ax = 0x0013;
        int86(0x10, &regs, &regs);
        pc::set_bios_ticks(1000);
        esc_seen = false;
        test::set_vector_through_dos(9, esc_routine);
        return s;
    }

    // Runs frames until Esc is seen or `frames` are shown; the BIOS tick
    // count and the session's time at each control step.
    struct step {
        uint32_t ticks;
        uint64_t ns;
        bool operator==(const step&) const = default;
        friend void PrintTo(const step& s, std::ostream* out) {
            *out << s.ticks << " ticks at " << s.ns << " ns";
        }
    };
    std::vector<step> run(windowed& s, int frames) {
        std::vector<step> steps;
        uint64_t start = s.session->now_ns();
        for (int frame = 0; frame < frames && !esc_seen; ++frame) {
            steps.push_back(step{peek_dword(tick_counter), s.session->now_ns() - start});
            s.window->clock += 3 * ms;  // the work: host time without a service point
            show_frame();
        }
        return steps;
    }

    std::unique_ptr<windowed> timed;
};

// Quit signals go to the session's handler for the test, and back to
// their defaults after it, nothing left asked.
struct quit_signals_caught {
    quit_signals_caught() { host::install_signal_handlers(false); }
    ~quit_signals_caught() {
        host::install_signal_handlers(false);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
};

struct quit_way {
    const char* name;
    void (*ask)(windowed&);
};

const quit_way quit_ways[] = {
    {"SIGTERM", [](windowed&) { std::raise(SIGTERM); }},
    {"the window closed",
     [](windowed& s) { s.window->events.emplace_back(host::window_event_kind::quit); }},
    {"Esc pressed",
     [](windowed& s) {
         s.window->events.push_back(test::key_event(*host::key_by_name("esc"), true));
     }},
};

TEST_F(timed_run_test, esc_a_close_or_sigterm_end_a_period_speed_run_within_2_frames) {
    for (const quit_way& way : quit_ways) {
        // In the work, as the frame's writes begin, in its pacing, frames on.
        for (uint64_t offset :
             {uint64_t{0}, ms + ms / 2, 3 * ms + ms / 5, 9 * ms, 16 * ms, 100 * ms + ms / 3}) {
            SCOPED_TRACE(std::string(way.name) + " at +" + std::to_string(offset) + " ns");
            quit_signals_caught caught;
            windowed& s = begin_timed();
            bool asked = false;
            uint32_t frames_then = 0;
            s.window->happen_at = s.window->clock + offset;
            s.window->happen = [&] {
                asked = true;
                frames_then = pc::frames_shown();
                way.ask(s);
            };
            run(s, 200);
            ASSERT_TRUE(asked);
            EXPECT_TRUE(esc_seen);
            EXPECT_LE(pc::frames_shown() - frames_then, 2u);
        }
    }
}

TEST_F(timed_run_test, a_pause_stops_the_clock_and_the_run_goes_on_exactly_as_without_it) {
    constexpr int frames = 60;
    windowed& plain = begin_timed();
    std::vector<step> unpaused = run(plain, frames);
    ASSERT_EQ(unpaused.size(), static_cast<std::size_t>(frames));
    ASSERT_GT(unpaused.back().ticks, unpaused.front().ticks + 10);

    // Alt+Pause in the sixth frame's pacing, and again five seconds of host
    // time later, the session waiting in its pause all the while.
    constexpr uint64_t paused_for = 5'000'000'000;
    windowed& s = begin_timed();
    test::test_window& w = *s.window;
    uint64_t clock_start = w.clock;
    uint32_t frames_at_press = 0;
    uint32_t frames_in_pause = 0;
    uint64_t pressed_at = 0;
    bool pressed_again = false;
    w.happen_at = w.clock + (unpaused[5].ns + 3 * ms + unpaused[6].ns) / 2;
    w.happen = [&] {
        frames_at_press = pc::frames_shown();
        pressed_at = w.clock;
        w.events.emplace_back(host::window_event_kind::pause);
    };
    w.on_sleep = [&] {
        if (!w.state.paused || pressed_again) {
            return;
        }
        frames_in_pause = pc::frames_shown();
        if (w.clock >= pressed_at + paused_for) {
            pressed_again = true;
            w.events.emplace_back(host::window_event_kind::pause);
        }
    };
    std::vector<step> paused = run(s, frames);
    EXPECT_TRUE(pressed_again);
    EXPECT_FALSE(w.state.paused);
    EXPECT_EQ(frames_at_press, 5u);
    EXPECT_EQ(frames_in_pause, frames_at_press);
    EXPECT_GE(w.clock - clock_start, paused_for);
    // Every control step reads the same tick count at the same emulated
    // time: nothing ran on while paused and nothing catches up after.
    EXPECT_EQ(paused, unpaused);
}

}  // namespace
