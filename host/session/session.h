#pragma once
// What both hosts do around the program: scripted events at their frame
// counts and start-up reads, screenshots, the console keyboard from the
// terminal and from scripted text, the recording of the input, and ending
// the program as Esc does when asked to quit. The headless host is this
// alone; the window host adds the window.
//
// While the input is recorded, what comes from outside (the window, the
// terminal, a quit) is held until the program's next frame shown or, before
// the first frame, its next input read, and given there: the recording names
// that moment, so a replay gives it at the same point of the program.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/record/replaced_file.h"
#include "host/script/key_names.h"
#include "host/script/script.h"
#include "host/terminal/terminal.h"
#include "host/window/sticks.h"
#include "platform/machine.h"

namespace host {

class gif_recorder;
class input_recorder;

// A key going down (or repeating) or up on the keyboard.
struct key_change {
    pc_key key;         // the key
    bool down = false;  // down or repeating; up when false
};

// What a session is asked to do, from the options.
struct session_config {
    std::string program_name;  // for messages and numbered screenshots
    // Scripted events and --screenshot requests, in order of frame; the
    // files are absolute paths.
    std::vector<script_event> events;
    std::string gif_path;  // --record: an absolute path, or empty
    // Where numbered screenshots taken by hand go (the user's directory).
    std::string screenshot_dir;
    // Where the program's files are looked for, in order: named, after the
    // program's own message, when a file is found in none of them.
    std::vector<std::string> data_folders;
    // The script of the input to write: an absolute path, or empty.
    std::string input_recording_path;
    // Its first line, a comment naming the program, its options and version.
    std::string input_recording_head;
};

// The front end of one run: power_on is handed it, and the program's
// service points call it. start before the program runs, finish after.
class session : public pc::host {
  public:
    // Nothing is opened until start.
    explicit session(session_config config);
    ~session() override;

    // Before the program starts: opens the recording. False, with a
    // message in `error`, when it cannot be written.
    bool start(std::string& error);
    // After the program's entry returned: closes the recording and says
    // which requested screenshots were never taken. False when anything
    // asked for was not written.
    bool finish();

    uint64_t now_ns() override;
    void poll() override;
    void frame_shown(uint32_t count) override;
    void keyboard_taken() override;
    void input_read(uint64_t count) override;
    int terminal_key() override;
    void keys_dropped() override;
    bool input_ended() override;

  protected:
    // The window's part of poll: events and the display.
    virtual void pump_window() {}
    // Whether a window is open (false headless).
    virtual bool window_open() const { return false; }
    // The host's own steady clock, the time spent paused in it.
    virtual uint64_t clock_ns() { return pc::host::now_ns(); }

    // Ending the program as Esc does: Esc held down until it ends.
    void begin_quit();
    // Whether begin_quit was called.
    bool quitting() const { return quitting_; }
    // Begins the quit when Ctrl+C or SIGTERM came; for loops that wait
    // outside poll.
    void notice_quit_signal();
    // Input from outside: given to the program now, or while recording at
    // its next frame shown or start-up read.
    void give(script_event e);
    // A key from the user's keyboard (the window's). While the program
    // has its own keyboard routine, a release waits, with what came after
    // it, until the program has begun a frame with the key held and shown
    // it (or a quarter of a second has passed without one): a tap
    // quicker than a frame (as xdotool sends) is still seen held by a
    // program that looks at its table of keys once a frame. The BIOS's
    // routine takes a key as it goes down, so its releases never wait.
    void keyboard_key(pc_key key, bool down);
    // The mouse buttons held now, bit 0 left, bit 1 right, bit 2 middle.
    void give_mouse_buttons(uint8_t held);
    // The sticks as they are now.
    void give_sticks(const sticks_state& now);
    // A picture saved by hand (Ctrl+F5) under the next free number; the
    // terminal is told the name.
    void request_screenshot();
    // These three act at once and are never recorded, for a host that
    // records nothing. The key's scan-code bytes to the keyboard controller:
    void send_key(pc_key key, bool down);
    // Mouse button 1 (left), 2 (right) or 3 (middle) goes down or up.
    void press_mouse_button(int button, bool down);
    // A picture saved by hand under the next free number, the terminal
    // told; its path, or empty when none was saved.
    std::string save_numbered_screenshot();
    // Time spent paused is taken out of the machine's clock.
    void add_paused_ns(uint64_t ns) { paused_ns_ += ns; }
    // The program's name from the config.
    const std::string& program_name() const { return config_.program_name; }

  private:
    void release_through(uint32_t frame);
    void release_reads_through(uint64_t count);
    void release_held(const script_event& at);
    void apply(script_event e);
    void record_input(const script_event& e);
    void record_sticks(const sticks_state& now, const script_event& at);
    void take_terminal_text(const script_event& at);
    // Says where the files the program missed were looked for; at each
    // frame shown and at the end, after the program's own message.
    void tell_missing_files();
    void pass_keyboard_keys(const script_event* at);
    void start_sticks();
    bool save_screenshot(const std::string& file, existing_file existing = existing_file::replace);
    std::string as_given(const std::string& path) const;

    session_config config_;
    std::size_t next_event_ = 0;
    std::vector<script_event> startup_events_;  // keyed to input reads
    std::size_t next_startup_ = 0;
    uint64_t last_read_ = 0;  // the input read the program is at
    std::string typed_;
    std::size_t typed_next_ = 0;
    std::unique_ptr<terminal> terminal_;
    std::unique_ptr<gif_recorder> gif_recorder_;
    std::unique_ptr<pc::picture> picture_;
    bool quitting_ = false;
    bool told_keys_dropped_ = false;
    uint64_t next_esc_ns_ = 0;
    uint64_t paused_ns_ = 0;
    bool failed_ = false;
    // The sticks the script names, plugged in at the first poll (after
    // power-on) with the script's frame-0 stick events.
    std::array<bool, 2> scripted_sticks_{};
    std::vector<script_event> stick_start_;
    bool sticks_started_ = false;
    uint8_t mouse_buttons_ = 0;
    struct press {
        pc_key key;
        uint32_t frame = 0;
        uint64_t ns = 0;
    };
    std::deque<key_change> keyboard_waiting_;
    std::vector<press> pressed_;
    uint8_t given_mouse_buttons_ = 0;
    sticks_state applied_sticks_;
    // While recording: the input held for the next frame or read, the
    // sticks as last given and as the recording has them.
    std::unique_ptr<input_recorder> input_recorder_;
    std::vector<script_event> held_;
    sticks_state held_sticks_;
    bool sticks_held_ = false;
    sticks_state recorded_sticks_;
};

}  // namespace host
