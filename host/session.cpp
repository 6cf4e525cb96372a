/*
 * Feeds an emulated program its input and saves its picture as screenshots and a recording. start
 * sorts the scripted events and opens the recording. During the run, poll passes on live input,
 * while frame_shown and keyboard_taken apply the scripted events that have come due. Scripted
 * events are consumed through one cursor, next_event_, which only moves forward, so the list has
 * to be in frame order. finish closes the recording, reports screenshots that were never reached
 * and returns whether the run went without failure.
 */
#include "host/session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "host/gif_recorder.h"
#include "host/messages.h"
#include "host/outside_text.h"
#include "host/screenshot.h"
#include "host/signals.h"

namespace host {
namespace {

constexpr uint8_t esc_make = 0x01;
// Esc held down repeats at the keyboard's typematic rate, about 30 a second.
constexpr uint64_t esc_repeat_ns = 33'000'000;
// A program with its own keyboard routine that shows no frame for this long
// is not looking at its keys once a frame: a quick tap's release goes in.
constexpr uint64_t longest_tap_hold_ns = 250'000'000;

bool file_exists(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0;
}

// Any kind other than joy is taken for a button change, so callers pass only the three stick
// kinds.
void apply_stick_event(const script_event& e) {
    if (e.kind == event_kind::joy) {
        pc::joystick_axes(e.stick, e.x, e.y);
    } else {
        pc::joystick_button(e.stick, e.button, e.kind == event_kind::button_down);
    }
}

}  // namespace

session::session(session_config config)
    : config_(std::move(config)), picture_(std::make_unique<pc::picture>()) {}

session::~session() = default;

bool session::start(std::string& error) {
    terminal_ = std::make_unique<terminal>();
    // The sticks and their frame-0 positions are there before the program
    // first looks for a joystick.
    std::vector<script_event> rest;
    for (script_event& e : config_.events) {
        bool stick = e.kind == event_kind::joy || e.kind == event_kind::button_down ||
                     e.kind == event_kind::button_up;
        if (stick) {
            // Sticks are numbered from 1. An event at any frame marks its stick, so one first
            // moved at frame 500 is still connected from the start.
            scripted_sticks_[static_cast<std::size_t>(e.stick - 1)] = true;
        }
        (stick && e.frame == 0 ? stick_start_ : rest).push_back(std::move(e));
    }
    config_.events = std::move(rest);
    // Typed text for the start-up prompts is there from the start, before
    // any frame and before the program listens to the keyboard.
    while (next_event_ < config_.events.size() && config_.events[next_event_].frame == 0 &&
           config_.events[next_event_].kind == event_kind::type) {
        // Stops at the first event that is not frame-0 text: text queued behind a frame-0 key
        // press waits for release_through, which keeps the script's order.
        typed_ += config_.events[next_event_++].text;
    }
    if (!config_.record.empty()) {
        recorder_ = std::make_unique<gif_recorder>();
        if (!recorder_->open(config_.record, error)) {
            // Without this, finish would try to close and report a recording that never opened.
            recorder_.reset();
            return false;
        }
    }
    return true;
}

bool session::finish() {
    tell_note();
    if (recorder_) {
        // The screen the program left, its closing text included, ends the
        // recording.
        pc::snapshot(*picture_);
        snapshot_taken_ = true;
        recorder_->add(*picture_, true);
        std::string error;
        if (!recorder_->close(error)) {
            tell(config_.program_name + ": the recording " + shown_path(config_.record) +
                 " is incomplete: " + error);
            failed_ = true;
        } else {
            tell(config_.program_name + ": recorded " + std::to_string(recorder_->frames()) +
                 " frames to " + shown_path(config_.record));
        }
        recorder_.reset();
    }
    // Events left over are those the program ended too early for. Only a screenshot among them
    // fails the run; unsent keys or moves do not.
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
    terminal_.reset();
    return !failed_;
}

// The host's clock less paused_ns_, so that span counts neither towards a tap's hold time nor
// towards the Esc repeat.
uint64_t session::now_ns() {
    return pc::host::now_ns() - paused_ns_;
}

void session::start_sticks() {
    sticks_started_ = true;
    // Connects the sticks before the frame-0 positions and buttons are applied to them.
    for (std::size_t i = 0; i < scripted_sticks_.size(); ++i) {
        if (scripted_sticks_[i]) {
            pc::joystick_connect(static_cast<int>(i) + 1, true);
        }
    }
    for (const script_event& e : stick_start_) {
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
    pump_window();
    // Tried again at each poll, because a release held back earlier can come due by time alone,
    // with no new frame or key.
    pass_keyboard_keys();
    notice_quit_signal();
    if (quitting_) {
        uint64_t now = now_ns();
        if (now >= next_esc_ns_) {
            // Counted from now, not from the missed deadline: after a gap of 100 ms one Esc goes
            // out, not three.
            next_esc_ns_ = now + esc_repeat_ns;
            pc::keyboard_bytes(&esc_make, 1);
        }
    }
}

void session::notice_quit_signal() {
    // Once quitting, a further signal changes nothing, so it cannot reset the Esc timer.
    if (quit_signalled() && !quitting_) {
        begin_quit();
    }
}

void session::begin_quit() {
    quitting_ = true;
    // Zero is already past, so the next check in poll sends the first Esc at once.
    next_esc_ns_ = 0;
}

void session::send_key(pc_key key, bool down) {
    std::vector<uint8_t> bytes = scan_bytes(key, down);
    if (!bytes.empty()) {
        pc::keyboard_bytes(bytes.data(), static_cast<int>(bytes.size()));
    }
}

// Live keys go through a queue, where a release may be delayed. Scripted keys call send_key
// directly and keep their exact frame.
void session::keyboard_key(pc_key key, bool down) {
    keyboard_waiting_.push_back(key_change{key, down});
    pass_keyboard_keys();
}

// Strictly first in, first out: a release that must wait also holds back the keys behind it, so
// the program sees them in the order they were made.
void session::pass_keyboard_keys() {
    while (!keyboard_waiting_.empty()) {
        const key_change& k = keyboard_waiting_.front();
        auto held = std::find_if(pressed_.begin(), pressed_.end(),
                                 [&](const press& p) { return p.key == k.key; });
        uint64_t now = now_ns();
        // A repeated press of a held key is sent but adds no entry, so the hold is measured from
        // the first press.
        if (k.down && held == pressed_.end()) {
            pressed_.push_back(press{k.key, pc::frames_shown(), now});
        } else if (!k.down && held != pressed_.end()) {
            // Two frames: the press may have come in after the control
            // step of the frame being drawn.
            if (pc::program_keyboard_routine() && pc::frames_shown() < held->frame + 2 &&
                now - held->ns < longest_tap_hold_ns) {
                // A key pressed when 10 frames had been shown keeps its release here at 10 and 11;
                // it goes at 12, or once 250 ms have passed.
                return;
            }
            pressed_.erase(held);
        }
        send_key(k.key, k.down);
        keyboard_waiting_.pop_front();
    }
}

void session::press_mouse_button(int button, bool down) {
    // Buttons 1, 2 and 3 are left, right and middle: bits 0, 1 and 2 of
    // the driver's button state.
    auto bit = static_cast<uint8_t>(1u << (button - 1));
    // The whole state is passed each time: with left held (1), pressing right gives 3, and letting
    // go of left then gives 2.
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
    // Frame-0 events that start did not take go in now instead of waiting for the first frame.
    release_through(0);
}

void session::tell_note() {
    if (!note_told_ && !config_.first_frame_note.empty()) {
        tell(config_.program_name + ": " + config_.first_frame_note);
    }
    // Set even when there is no note, so calls from each frame and from finish print it at most
    // once.
    note_told_ = true;
}

void session::frame_shown(uint32_t count) {
    tell_note();
    pass_keyboard_keys();
    // Scripted events for this frame, screenshots included, are applied before the recorder takes
    // its picture.
    release_through(count);
    if (recorder_) {
        pc::snapshot(*picture_);
        snapshot_taken_ = true;
        recorder_->add(*picture_);
    }
}

void session::release_through(uint32_t frame) {
    // Catches up on earlier frames too: with events at 3, 3 and 5, a call for 4 applies both at 3
    // and leaves the last.
    while (next_event_ < config_.events.size() && config_.events[next_event_].frame <= frame) {
        const script_event& e = config_.events[next_event_++];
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
                if (!save_screenshot(e.text)) {
                    // The script carries on after a failed screenshot; the failure shows in what
                    // finish returns.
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
    }
}

bool session::save_screenshot(const std::string& file, existing_file existing) {
    pc::snapshot(*picture_);
    snapshot_taken_ = true;
    std::string error;
    if (!write_png(*picture_, file, error, existing)) {
        tell(config_.program_name + ": could not save the screenshot " + shown_path(file) + ": " +
             error);
        return false;
    }
    return true;
}

void session::save_numbered_screenshot() {
    for (int n = 1; n < 10000; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%s-%03d.png", config_.program_name.c_str(), n);
        std::string path = config_.screenshot_dir + "/" + name;
        if (!file_exists(path)) {
            // Never over a file that appeared since.
            if (save_screenshot(path, existing_file::keep)) {
                tell(config_.program_name + ": screenshot saved to " + shown_path(path));
            }
            // Ends after one attempt, even a failed one, which has already been told and does not
            // mark the run as failed.
            return;
        }
    }
    tell(config_.program_name + ": no screenshot saved: all numbered names are taken in " +
         config_.screenshot_dir);
}

int session::terminal_key() {
    if (typed_next_ < typed_.size()) {
        // Scripted text comes before the terminal's. The cast keeps bytes from 128 up positive, so
        // none is mistaken for the -1 that means no key.
        return static_cast<uint8_t>(typed_[typed_next_++]);
    }
    if (!terminal_) {
        return -1;
    }
    terminal_->pump();
    return terminal_->next_key();
}

// Quitting ends input even with typed text unread. Otherwise unread text or an open window keeps
// it going, and after those the terminal decides; with no terminal, input has ended.
bool session::input_ended() {
    if (quitting_) {
        return true;
    }
    if (typed_next_ < typed_.size() || window_open()) {
        return false;
    }
    if (terminal_) {
        terminal_->pump();
        return terminal_->ended();
    }
    return true;
}

}  // namespace host
