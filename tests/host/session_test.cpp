// The session between the host and the machine: when scripted keys and
// typed text reach the program.

#include "host/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"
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
    config.record_input = path;
    config.record_input_head = "test (vga3d)";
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

}  // namespace
