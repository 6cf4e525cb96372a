// The session between the host and the machine: when scripted keys and
// typed text reach the program, how soon a quit ends it, and a pause.

#include "host/session/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <utility>

#include "host/terminal/signals.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/trace.h"
#include "tests/support/set_vector.h"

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
        front = std::make_unique<host::session>(std::move(config));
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

// The window host's side of a session: keys from the user's keyboard.
class keyboard_session : public host::session {
  public:
    using session::give;
    using session::keyboard_key;
    using session::session;
};

std::vector<uint8_t> routine_bytes;

void byte_routine() {
    routine_bytes.push_back(inp(0x60));
    outp(0x20, 0x20);
}

TEST_F(session_test, a_tap_quicker_than_a_frame_is_held_until_a_frame_is_shown) {
    host::session_config config;
    config.program_name = "test";
    auto keyboard = std::make_unique<keyboard_session>(std::move(config));
    std::string error;
    ASSERT_TRUE(keyboard->start(error)) << error;
    pc::power_on(keyboard.get());
    host::pc_key a = *host::key_by_name("a");
    host::pc_key b = *host::key_by_name("b");
    // The BIOS's routine takes both bytes at once: none is left waiting to
    // reach the program's routine later.
    keyboard->keyboard_key(a, true);
    keyboard->keyboard_key(a, false);
    (void)inp(0x21);
    test::set_vector_through_dos(9, byte_routine);
    routine_bytes.clear();
    show_frame();
    EXPECT_TRUE(routine_bytes.empty());
    keyboard->keyboard_key(a, true);
    keyboard->keyboard_key(a, false);
    keyboard->keyboard_key(b, true);
    (void)inp(0x21);
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e}));
    // The release and what followed it go in once the program has begun
    // a frame with the key held and shown it.
    show_frame();
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e}));
    show_frame();
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e, 0x9e, 0x30}));
    // Without a frame, a quarter of a second lets it go.
    keyboard->keyboard_key(b, false);
    keyboard->keyboard_key(b, true);
    keyboard->keyboard_key(b, false);
    usleep(260'000);
    keyboard->keyboard_key(a, true);
    (void)inp(0x21);
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e, 0x9e, 0x30, 0xb0, 0x30}));
    usleep(260'000);
    keyboard->keyboard_key(a, false);
    (void)inp(0x21);
    EXPECT_EQ(routine_bytes, (std::vector<uint8_t>{0x1e, 0x9e, 0x30, 0xb0, 0x30, 0xb0, 0x1e}));
    show_frame();
    show_frame();
    EXPECT_EQ(routine_bytes.back(), 0x9e);
    keyboard->finish();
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
    auto keyboard = std::make_unique<keyboard_session>(std::move(config));
    std::string error;
    ASSERT_TRUE(keyboard->start(error)) << error;
    pc::power_on(keyboard.get());
    host::pc_key a = *host::key_by_name("a");
    host::script_event mouse{0, host::event_kind::mouse_move, {}, {}};
    mouse.mouse_x = 10;
    mouse.mouse_y = 20;
    // Before the first frame: nothing goes in until the program reads its
    // input, the status of the BIOS keyboard here (the first read).
    keyboard->keyboard_key(a, true);
    keyboard->give(mouse);
    mouse.mouse_x = 30;
    keyboard->give(mouse);  // the way there is one move
    EXPECT_FALSE(bios_buffer_has_key());
    cpu_regs regs;
    regs.ax = 0x0100;
    int86(0x16, &regs, &regs);
    EXPECT_EQ(regs.flags & flag_zero, 0) << "no key waiting at the read";
    // After it, the frames: the release goes in with the frame shown.
    keyboard->keyboard_key(a, false);
    show_frame();
    EXPECT_TRUE(keyboard->finish());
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

// A session on a clock that moves only when the program's work or the
// machine's pacing moves it. `happen` runs once as the clock passes
// `happen_at`, as a signal or a window event comes whenever it comes; what
// it leaves in `window_events` the session finds at its next poll.
class timed_session : public host::session {
  public:
    using session::add_paused_ns;
    using session::begin_quit;
    using session::keyboard_key;
    using session::session;

    void sleep_until_ns(uint64_t deadline_ns) override {
        uint64_t now = now_ns();
        if (deadline_ns > now) {
            clock += deadline_ns - now;
        }
    }

    uint64_t clock = 1'000'000'000;
    uint64_t happen_at = UINT64_MAX;
    std::function<void()> happen;
    std::vector<std::function<void()>> window_events;

  protected:
    uint64_t clock_ns() override {
        if (happen && clock >= happen_at) {
            std::exchange(happen, nullptr)();
        }
        return clock;
    }
    void pump_window() override {
        for (auto& event : std::exchange(window_events, {})) {
            event();
        }
    }
};

constexpr uint64_t ms = 1'000'000;
constexpr far_ptr tick_counter{0x0040, 0x006c};

bool esc_seen = false;

void esc_routine() {
    if (inp(0x60) == 0x01) {
        esc_seen = true;
    }
    outp(0x20, 0x20);
}

// A program of the usual shape at the period speed: a control step that
// ends it on Esc, some work, a frame shown.
class timed_run_test : public session_test {
  protected:
    timed_session& begin_timed() {
        if (front) {
            front->finish();
        }
        host::session_config config;
        config.program_name = "test";
        auto timed = std::make_unique<timed_session>(std::move(config));
        timed_session& s = *timed;
        front = std::move(timed);
        std::string error;
        EXPECT_TRUE(s.start(error)) << error;
        pc::power_on(&s);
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
    std::vector<step> run(timed_session& s, int frames) {
        std::vector<step> steps;
        uint64_t start = s.now_ns();
        for (int frame = 0; frame < frames && !esc_seen; ++frame) {
            steps.push_back(step{peek_dword(tick_counter), s.now_ns() - start});
            s.clock += 3 * ms;  // the work: host time without a service point
            show_frame();
        }
        return steps;
    }
};

// Quit signals go to the session's handler for the test, and back to
// their defaults after it, nothing left asked.
struct quit_signals_caught {
    quit_signals_caught() { host::install_quit_signals(false); }
    ~quit_signals_caught() {
        host::install_quit_signals(false);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
};

struct quit_way {
    const char* name;
    void (*ask)(timed_session&);
};

const quit_way quit_ways[] = {
    {"SIGTERM", [](timed_session&) { std::raise(SIGTERM); }},
    {"the window closed",
     [](timed_session& s) { s.window_events.push_back([&s] { s.begin_quit(); }); }},
    {"Esc pressed",
     [](timed_session& s) {
         s.window_events.push_back([&s] { s.keyboard_key(*host::key_by_name("esc"), true); });
     }},
};

TEST_F(timed_run_test, esc_a_close_or_sigterm_end_a_period_speed_run_within_2_frames) {
    for (const quit_way& way : quit_ways) {
        // In the work, as the frame's writes begin, in its pacing, frames on.
        for (uint64_t offset :
             {uint64_t{0}, ms + ms / 2, 3 * ms + ms / 5, 9 * ms, 16 * ms, 100 * ms + ms / 3}) {
            SCOPED_TRACE(std::string(way.name) + " at +" + std::to_string(offset) + " ns");
            quit_signals_caught caught;
            timed_session& s = begin_timed();
            bool asked = false;
            uint32_t frames_then = 0;
            s.happen_at = s.clock + offset;
            s.happen = [&] {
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
    timed_session& plain = begin_timed();
    std::vector<step> unpaused = run(plain, frames);
    ASSERT_EQ(unpaused.size(), static_cast<std::size_t>(frames));
    ASSERT_GT(unpaused.back().ticks, unpaused.front().ticks + 10);

    // Alt+Pause in the sixth frame's pacing: five seconds of host time pass
    // at the next poll, as while the window host holds the program there.
    constexpr uint64_t paused_for = 5'000'000'000;
    timed_session& s = begin_timed();
    uint64_t clock_start = s.clock;
    uint32_t frames_at_press = 0;
    uint32_t frames_at_pause = 0;
    s.happen_at = s.clock + (unpaused[5].ns + 3 * ms + unpaused[6].ns) / 2;
    s.happen = [&] {
        frames_at_press = pc::frames_shown();
        s.window_events.push_back([&] {
            frames_at_pause = pc::frames_shown();
            s.clock += paused_for;
            s.add_paused_ns(paused_for);
        });
    };
    std::vector<step> paused = run(s, frames);
    EXPECT_EQ(frames_at_press, 5u);
    EXPECT_EQ(frames_at_pause, frames_at_press);
    EXPECT_GE(s.clock - clock_start, paused_for);
    // Every control step reads the same tick count at the same emulated
    // time: nothing ran on while paused and nothing catches up after.
    EXPECT_EQ(paused, unpaused);
}

}  // namespace
