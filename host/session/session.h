#pragma once
// One run of a program as the host sees it: scripted events at their frame
// counts and start-up reads, the window's input under one set of rules,
// the pictures handed to the window, screenshots, the console keyboard from
// the terminal and from scripted text, the recordings, the pause, and
// ending the program as Esc does when asked to quit. The session owns its
// window (host/window/window.h); headless, that is a window nobody is at.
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
#include "host/window/window.h"
#include "platform/machine.h"

namespace host {

class gif_recorder;
class input_recorder;

// A --screenshot @T:FILE.
struct timed_screenshot {
    uint64_t at_ns = 0;  // emulated time since the start
    std::string file;    // an absolute path
};

// What a session is asked to do, from the options.
struct session_config {
    std::string program_name;  // for messages and numbered screenshots
    // Scripted events and --screenshot requests, in order of frame; the
    // files are absolute paths.
    std::vector<script_event> events;
    // The pictures the display shows at given times, in order of time.
    std::vector<timed_screenshot> timed_screenshots;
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
class session final : public pc::host {
  public:
    // Nothing is opened until start.
    session(session_config config, std::unique_ptr<window> shown_in);
    ~session() override;

    // Before the program starts: opens the recordings. False, with a
    // message in `error`, when one cannot be written.
    bool start(std::string& error);
    // After the program's entry returned: hands the window the picture the
    // program left, closes the recordings and says which requested
    // screenshots were never taken. False when anything asked for was not
    // written.
    bool finish();

    uint64_t now_ns() override;
    void sleep_until_ns(uint64_t deadline_ns) override;
    bool sleep_wakes_on_input() override;
    void poll() override;
    void frame_shown(uint32_t count) override;
    void vertical_refresh(uint64_t count) override;
    void keyboard_taken() override;
    void input_read(uint64_t count) override;
    int terminal_key() override;
    void keys_dropped() override;
    bool input_ended() override;

  private:
    struct press {
        pc_key key;
        uint32_t frame = 0;
        uint64_t ns = 0;
    };
    struct key_change {
        pc_key key;
        bool down = false;  // down or repeating; up when false
    };

    // The window's input (session_input.cpp).
    void take_window_events();
    void take(const window_event& e);
    void key_down(pc_key key, bool repeat);
    void key_up(pc_key key);
    void let_go_of_everything();
    void mouse_buttons(uint8_t held);
    void window_closed();
    void stay_paused();
    void keyboard_key(pc_key key, bool down);
    void pass_keyboard_keys(const script_event* at);
    void give(script_event e);
    void give_mouse_buttons(uint8_t held);
    void give_sticks(const sticks_state& now);
    void notice_quit_signal();
    void begin_quit();

    // The window's picture and state.
    void show_picture(bool at_end);
    void show_state();

    // At each refresh of the emulated display (session_refresh.cpp): the
    // recording's frames, the screenshots at their times, and the end of a
    // headless run that waits for input that cannot come.
    void record_refresh(uint64_t count);
    void take_timed_screenshots(uint64_t count);
    void end_if_stuck();
    std::string next_input() const;

    // Events at their moments, screenshots and the recording of the input.
    void start_sticks();
    void release_through(uint32_t frame);
    void release_reads_through(uint64_t count);
    void release_held(const script_event& at);
    void apply(script_event e);
    void send_key(pc_key key, bool down);
    void press_mouse_button(int button, bool down);
    void record_input(const script_event& e);
    void record_sticks(const sticks_state& now, const script_event& at);
    void take_terminal_text(const script_event& at);
    // Says where the files the program missed were looked for; at each
    // frame shown and at the end, after the program's own message.
    void tell_missing_files();
    bool save_screenshot(const std::string& file, existing_file existing = existing_file::replace);
    std::string save_numbered_screenshot();
    std::string as_given(const std::string& path) const;

    session_config config_;
    std::unique_ptr<window> window_;
    std::vector<window_event> window_events_;
    // The scripted events: by frame, and those keyed to start-up reads.
    std::size_t next_event_ = 0;
    std::vector<script_event> startup_events_;
    std::size_t next_startup_ = 0;
    uint64_t last_read_ = 0;  // the input read the program is at
    std::string typed_;
    std::size_t typed_next_ = 0;
    std::unique_ptr<terminal> terminal_;
    std::unique_ptr<gif_recorder> gif_recorder_;
    uint64_t recorded_version_ = UINT64_MAX;  // the picture version the recording shows
    std::unique_ptr<pc::picture> picture_;    // the screenshots' and the recording's
    std::size_t next_timed_ = 0;              // the next of the timed screenshots
    // When the program last showed a frame and last read its input, in
    // emulated time (a frame counts as drawn).
    uint64_t last_frame_ns_ = 0;
    uint64_t last_read_ns_ = 0;
    // When it last wrote video memory, as far as the refreshes tell, and
    // when it was last given input.
    uint64_t last_drawn_ns_ = 0;
    uint64_t last_input_ns_ = 0;
    uint64_t video_bytes_ = 0;
    bool failed_ = false;
    bool told_keys_dropped_ = false;
    // Quitting: Esc held down, repeating, until the program ends.
    bool quitting_ = false;
    uint64_t next_esc_ns_ = 0;
    int windows_closed_ = 0;
    // The pause, and the host time spent in it, which the machine never sees.
    bool paused_ = false;
    uint64_t paused_ns_ = 0;
    // What the window was last handed.
    std::unique_ptr<pc::picture> shown_;
    uint64_t shown_version_ = 0;
    uint64_t next_show_ns_ = 0;
    window_state state_;
    // The sticks the script names, plugged in at the first poll (after
    // power-on) with the script's frame-0 stick events.
    std::array<bool, 2> scripted_sticks_{};
    std::vector<script_event> stick_start_;
    bool sticks_started_ = false;
    // The keys down as the program knows them, and the quick taps'
    // releases waiting for their frame.
    std::vector<pc_key> held_keys_;
    std::deque<key_change> keyboard_waiting_;
    std::vector<press> pressed_;
    // The mouse buttons: as the window holds them, as the driver has them,
    // and those pressed while paused, which the program never sees.
    uint8_t given_mouse_buttons_ = 0;
    uint8_t mouse_buttons_ = 0;
    uint8_t buttons_unseen_ = 0;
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
