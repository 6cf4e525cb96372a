#include "host/session/session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "host/data_folder.h"
#include "host/options.h"
#include "host/record/gif_recorder.h"
#include "host/record/input_recorder.h"
#include "host/record/screenshot.h"
#include "host/script/script_writer.h"
#include "host/terminal/messages.h"
#include "host/terminal/outside_text.h"
#include "host/terminal/signals.h"
#include "platform/files.h"

namespace host {
namespace {

// Esc held down repeats at the keyboard's typematic rate, about 30 a second.
constexpr uint64_t esc_repeat_ns = 33'000'000;
constexpr pc_key esc_key{0x01, false, key_sequence::single};
// A window is handed a changed picture at most twice a refresh of the
// emulated display: it shows the latest at its own monitor's rate.
constexpr uint64_t show_interval_ns = 1'000'000'000 / 140;
// How long after the program last read the mouse it is taken to draw a
// pointer of its own.
constexpr uint64_t own_pointer_ns = 500'000'000;
// What the terminal gives at one moment of a recorded run: about the
// BIOS's buffer, so that piped endless input is not all taken at once.
constexpr std::size_t terminal_text_at_once = 16;
// The screen a recording ends on stays two seconds before it plays again.
constexpr uint64_t closing_hold_refreshes = 2 * display_hz;

bool file_exists(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0;
}

// A name in a directory, the root included ("/" + "x" is "/x", not "//x").
std::string in_directory(const std::string& dir, const std::string& name) {
    return dir.ends_with('/') ? dir + name : dir + "/" + name;
}

// Seconds to the millisecond, for a message.
std::string millisecond_text(uint64_t ns) {
    uint64_t ms = (ns + 500'000) / 1'000'000;
    std::string fraction = std::to_string(ms % 1000 + 1000).substr(1);
    return std::to_string(ms / 1000) + "." + fraction;
}

bool is_stick_event(const script_event& e) {
    return e.kind == event_kind::joy || e.kind == event_kind::button_down ||
           e.kind == event_kind::button_up;
}

void apply_stick_event(const script_event& e) {
    if (e.kind == event_kind::joy) {
        pc::joystick_axes(e.stick, e.x, e.y);
    } else {
        pc::joystick_button(e.stick, e.button, e.kind == event_kind::button_down);
    }
}

script_event at_frame(uint32_t frame) {
    script_event e;
    e.frame = frame;
    return e;
}

script_event at_read(uint64_t count) {
    script_event e;
    e.read = count;
    return e;
}

}  // namespace

session::session(session_config config, std::unique_ptr<window> shown_in)
    : config_(std::move(config)),
      window_(std::move(shown_in)),
      picture_(std::make_unique<pc::picture>()),
      shown_(std::make_unique<pc::picture>()) {}

session::~session() = default;

bool session::start(std::string& error) {
    terminal_ = std::make_unique<terminal>();
    // The sticks and their frame-0 positions are there before the program
    // first looks for a joystick.
    std::vector<script_event> rest;
    for (script_event& e : config_.events) {
        if (is_stick_event(e)) {
            scripted_sticks_[static_cast<std::size_t>(e.stick - 1)] = true;
        }
        if (e.read > 0) {
            startup_events_.push_back(std::move(e));
        } else {
            (is_stick_event(e) && e.frame == 0 ? stick_start_ : rest).push_back(std::move(e));
        }
    }
    config_.events = std::move(rest);
    // The GIF goes to a temporary file first; the input recording is
    // written in place, so it is opened last, once nothing else can fail.
    if (!config_.gif_path.empty()) {
        gif_recorder_ = std::make_unique<gif_recorder>();
        if (!gif_recorder_->open(config_.gif_path, error)) {
            gif_recorder_.reset();
            return false;
        }
    }
    if (!config_.input_recording_path.empty()) {
        input_recorder_ = std::make_unique<input_recorder>();
        if (!input_recorder_->open(config_.input_recording_path, config_.input_recording_head,
                                   error)) {
            input_recorder_.reset();
            return false;
        }
    }
    // Typed text for the start-up prompts is there from the start, before
    // any frame and before the program listens to the keyboard.
    while (next_event_ < config_.events.size() && config_.events[next_event_].frame == 0 &&
           config_.events[next_event_].kind == event_kind::type) {
        record_input(config_.events[next_event_]);
        typed_ += config_.events[next_event_++].text;
    }
    return true;
}

bool session::finish() {
    tell_missing_files();
    // The screen the program ended on, its closing text as a rule, stays
    // where the window can keep it (the page does).
    show_picture(true);
    if (gif_recorder_) {
        // The screen the program left, its closing text included, ends the
        // recording, held long enough to be read before it starts again.
        record_refresh(pc::refresh_count());
        std::string error;
        if (!gif_recorder_->close(pc::refresh_count() + closing_hold_refreshes, error)) {
            tell(config_.program_name + ": the recording " + shown_path(config_.gif_path) +
                 " is incomplete: " + error);
            failed_ = true;
        } else {
            tell(config_.program_name + ": recorded " + std::to_string(gif_recorder_->frames()) +
                 " frames to " + shown_path(config_.gif_path));
        }
        gif_recorder_.reset();
    }
    for (std::size_t i = next_event_; i < config_.events.size(); ++i) {
        const script_event& e = config_.events[i];
        if (e.kind == event_kind::screenshot) {
            tell(config_.program_name + ": no screenshot " + shown_path(e.text) +
                 ": the program ended after " + std::to_string(pc::frames_shown()) +
                 " frames shown, not " + std::to_string(e.frame));
            failed_ = true;
        }
    }
    next_event_ = config_.events.size();
    for (std::size_t i = next_timed_; i < config_.timed_screenshots.size(); ++i) {
        const timed_screenshot& s = config_.timed_screenshots[i];
        tell(config_.program_name + ": no screenshot " + shown_path(s.file) +
             ": the program ended at " + millisecond_text(pc::emulated_ns()) +
             " s of emulated time, before " + seconds_text(s.at_ns) + " s");
        failed_ = true;
    }
    next_timed_ = config_.timed_screenshots.size();
    if (input_recorder_) {
        input_recorder_->add_comment("ended after " + std::to_string(pc::frames_shown()) +
                                     " frames shown");
        std::string error;
        if (!input_recorder_->close(error)) {
            tell(config_.program_name + ": the input recording " +
                 shown_path(config_.input_recording_path) + " is incomplete: " + error);
            failed_ = true;
        }
        input_recorder_.reset();
    }
    terminal_.reset();
    return !failed_;
}

uint64_t session::now_ns() {
    return window_->now_ns() - paused_ns_;
}

void session::sleep_until_ns(uint64_t deadline_ns) {
    window_->sleep_until_ns(deadline_ns + paused_ns_);
}

// Everything a poll looks at wakes the window's sleep: its events, and no
// terminal that could still type, nor Esc to repeat while quitting.
bool session::sleep_wakes_on_input() {
    return window_->sleep_wakes_on_input() && !quitting_ && (!terminal_ || terminal_->ended());
}

void session::start_sticks() {
    sticks_started_ = true;
    for (std::size_t i = 0; i < scripted_sticks_.size(); ++i) {
        if (scripted_sticks_[i]) {
            pc::joystick_connect(static_cast<int>(i) + 1, true);
        }
    }
    for (const script_event& e : stick_start_) {
        record_input(e);
        apply_stick_event(e);
    }
}

void session::poll() {
    if (!sticks_started_) {
        start_sticks();
    }
    if (terminal_) {
        terminal_->pump();
    }
    take_window_events();
    pass_keyboard_keys(nullptr);
    notice_quit_signal();
    if (paused_) {
        stay_paused();
    }
    if (quitting_) {
        uint64_t now = now_ns();
        if (now >= next_esc_ns_) {
            next_esc_ns_ = now + esc_repeat_ns;
            give(script_event{0, event_kind::key_down, esc_key, {}});
        }
    }
    show_state();
    show_picture(false);
    if (input_recorder_) {
        input_recorder_->flush_if_due(window_->now_ns());
    }
}

// A changed picture, as often as the window can use one.
void session::show_picture(bool at_end) {
    if (!window_->attended()) {
        return;
    }
    uint64_t version = pc::picture_version();
    uint64_t now = window_->now_ns();
    if (version == shown_version_ || (!at_end && now < next_show_ns_)) {
        return;
    }
    shown_version_ = version;
    next_show_ns_ = now + show_interval_ns;
    pc::snapshot(*shown_);
    window_->show(*shown_);
}

// The system's pointer is hidden over the picture while the program shows
// the driver's cursor, or reads the mouse with it hidden (then it draws a
// pointer of its own): one pointer, the program's.
void session::show_state() {
    uint64_t read = pc::mouse_last_read_ns();
    bool reading = read != 0 && now_ns() - read < own_pointer_ns;
    window_state now{pc::mouse_cursor_shown() || reading, paused_};
    if (now != state_) {
        state_ = now;
        window_->set_state(now);
    }
}

void session::send_key(pc_key key, bool down) {
    std::vector<uint8_t> bytes = scan_bytes(key, down);
    if (!bytes.empty()) {
        pc::keyboard_bytes(bytes.data(), static_cast<int>(bytes.size()));
    }
}

void session::press_mouse_button(int button, bool down) {
    // Buttons 1, 2 and 3 are left, right and middle: bits 0, 1 and 2 of
    // the driver's button state.
    auto bit = static_cast<uint8_t>(1u << (button - 1));
    mouse_buttons_ = static_cast<uint8_t>(down ? mouse_buttons_ | bit : mouse_buttons_ & ~bit);
    pc::mouse_buttons(mouse_buttons_);
}

void session::keys_dropped() {
    if (!told_keys_dropped_) {
        told_keys_dropped_ = true;
        tell(config_.program_name +
             ": keys were dropped: the program is not taking them from the keyboard");
    }
}

void session::keyboard_taken() {
    release_through(0);
}

void session::input_read(uint64_t count) {
    last_read_ = count;
    last_read_ns_ = pc::emulated_ns();
    release_reads_through(count);
    release_held(at_read(count));
}

void session::tell_missing_files() {
    std::string note = missing_files_note(pc::take_missing_files(), config_.data_folders);
    if (!note.empty()) {
        tell(config_.program_name + ": " + note);
    }
}

void session::frame_shown(uint32_t count) {
    tell_missing_files();
    pass_keyboard_keys(nullptr);
    if (count == 1) {
        // Start-up reads the program never came to come with its first frame.
        release_reads_through(UINT64_MAX);
    }
    last_frame_ns_ = pc::emulated_ns();
    release_through(count);
    release_held(at_frame(count));
}

void session::release_through(uint32_t frame) {
    while (next_event_ < config_.events.size() && config_.events[next_event_].frame <= frame) {
        apply(config_.events[next_event_++]);
    }
}

void session::release_reads_through(uint64_t count) {
    while (next_startup_ < startup_events_.size() && startup_events_[next_startup_].read <= count) {
        apply(startup_events_[next_startup_++]);
    }
}

// What came from outside since the last frame or read, given now, as `at`.
void session::release_held(const script_event& at) {
    if (!input_recorder_) {
        return;
    }
    if (sticks_held_) {
        sticks_held_ = false;
        record_sticks(held_sticks_, at);
        apply_sticks(held_sticks_, applied_sticks_);
    }
    take_terminal_text(at);
    pass_keyboard_keys(&at);
    std::vector<script_event> now;
    now.swap(held_);
    for (script_event& e : now) {
        e.frame = at.frame;
        e.read = at.read;
        apply(std::move(e));
    }
}

void session::apply(script_event e) {
    last_input_ns_ = pc::emulated_ns();
    switch (e.kind) {
        case event_kind::key_down:
            send_key(e.key, true);
            break;
        case event_kind::key_up:
            send_key(e.key, false);
            break;
        case event_kind::type:
            typed_ += e.text;
            break;
        case event_kind::joy:
        case event_kind::button_down:
        case event_kind::button_up:
            apply_stick_event(e);
            break;
        case event_kind::screenshot:
            if (e.text.empty()) {
                e.text = save_numbered_screenshot();
                if (e.text.empty()) {
                    return;
                }
            } else if (!save_screenshot(e.text)) {
                failed_ = true;
            }
            break;
        case event_kind::mouse_move:
            pc::mouse_position_absolute(e.mouse_x, e.mouse_y);
            break;
        case event_kind::mouse_button:
            press_mouse_button(e.mouse_button, e.pressed);
            break;
    }
    record_input(e);
}

void session::record_input(const script_event& e) {
    if (!input_recorder_) {
        return;
    }
    if (e.kind == event_kind::screenshot) {
        script_event named = e;
        named.text = as_given(e.text);
        input_recorder_->add(named);
        return;
    }
    if (e.kind == event_kind::joy) {
        script_event stepped = e;
        stepped.x = written_stick_position(e.x);
        stepped.y = written_stick_position(e.y);
        input_recorder_->add(stepped);
        return;
    }
    input_recorder_->add(e);
}

// The sticks' changes as the game port tells them apart: a stick plugged
// in, a move to another step, a button.
void session::record_sticks(const sticks_state& now, const script_event& at) {
    for (std::size_t i = 0; i < now.size(); ++i) {
        const stick_state& s = now[i];
        stick_state& was = recorded_sticks_[i];
        int stick = static_cast<int>(i) + 1;
        if (!s.connected) {
            if (was.connected) {
                input_recorder_->add_comment("stick " + std::to_string(stick) + " unplugged at " +
                                             (at.read > 0 ? "@" + std::to_string(at.read)
                                                          : "frame " + std::to_string(at.frame)));
            }
            was = s;
            continue;
        }
        bool moved = !was.connected || pc::joystick_step(s.x) != pc::joystick_step(was.x) ||
                     pc::joystick_step(s.y) != pc::joystick_step(was.y);
        if (moved) {
            script_event e = at;
            e.kind = event_kind::joy;
            e.stick = stick;
            e.x = s.x;
            e.y = s.y;
            record_input(e);
        }
        for (std::size_t b = 0; b < s.buttons.size(); ++b) {
            if (s.buttons[b] != was.buttons[b]) {
                script_event e = at;
                e.kind = s.buttons[b] ? event_kind::button_down : event_kind::button_up;
                e.stick = stick;
                e.button = static_cast<int>(b) + 1;
                record_input(e);
            }
        }
        was = s;
    }
}

// While recording, the terminal's characters reach the program only here,
// once the ones before them are taken.
void session::take_terminal_text(const script_event& at) {
    if (!terminal_ || typed_next_ < typed_.size()) {
        return;
    }
    terminal_->pump();
    script_event e = at;
    e.kind = event_kind::type;
    for (int key; e.text.size() < terminal_text_at_once && (key = terminal_->next_key()) >= 0;) {
        e.text += static_cast<char>(key);
    }
    if (!e.text.empty()) {
        typed_ += e.text;
        record_input(e);
    }
}

std::string session::as_given(const std::string& path) const {
    std::string dir = in_directory(config_.screenshot_dir, "");
    return path.starts_with(dir) ? path.substr(dir.size()) : path;
}

bool session::save_screenshot(const std::string& file, existing_file existing) {
    pc::snapshot(*picture_);
    std::string error;
    if (!write_png(*picture_, file, error, existing)) {
        tell(config_.program_name + ": could not save the screenshot " + shown_path(file) + ": " +
             error);
        return false;
    }
    return true;
}

std::string session::save_numbered_screenshot() {
    for (int n = 1; n < 10000; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%03d.png", config_.program_name.c_str(), n);
        std::string path = in_directory(config_.screenshot_dir, name);
        if (!file_exists(path)) {
            // Never over a file that appeared since.
            if (!save_screenshot(path, existing_file::keep)) {
                return {};
            }
            tell(config_.program_name + ": screenshot saved to " + shown_path(path));
            return path;
        }
    }
    tell(config_.program_name + ": no screenshot saved: all numbered names are taken in " +
         shown_path(config_.screenshot_dir));
    return {};
}

int session::terminal_key() {
    if (typed_next_ < typed_.size()) {
        return static_cast<uint8_t>(typed_[typed_next_++]);
    }
    if (!terminal_ || input_recorder_) {
        return -1;
    }
    terminal_->pump();
    return terminal_->next_key();
}

bool session::input_ended() {
    bool ended = quitting_;
    if (!ended && (typed_next_ < typed_.size() || window_->attended())) {
        return false;
    }
    if (!ended && terminal_) {
        terminal_->pump();
        ended = terminal_->ended();
    } else if (!ended) {
        ended = true;
    }
    if (!ended || !input_recorder_) {
        return ended;
    }
    // The read that waits gets Enter, as at the end of input; recorded as
    // typed, so that the replay's read gets it whatever its own input.
    script_event e = pc::frames_shown() == 0 && last_read_ > 0 ? at_read(last_read_)
                                                               : at_frame(pc::frames_shown());
    e.kind = event_kind::type;
    e.text = "\r";
    typed_ += e.text;
    record_input(e);
    return false;
}

}  // namespace host
