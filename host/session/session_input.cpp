// The session's rules for a window's input, the same for every window: the
// keys down as the program knows them (a repeat of a key it never saw
// pressed is not its, a lost focus lets go of every key and button), a
// quick tap held until the program has seen it, the mouse buttons as
// changes of the driver's, the pause, and quitting.

#include <algorithm>

#include "host/record/input_recorder.h"
#include "host/session/session.h"
#include "host/terminal/end_now.h"
#include "host/terminal/messages.h"
#include "host/terminal/signals.h"

namespace host {
namespace {

// A program with its own keyboard routine that shows no frame for this long
// is not looking at its keys once a frame: a quick tap's release goes in.
constexpr uint64_t longest_tap_hold_ns = 250'000'000;
// While paused, the quit signals are looked at this often; the window's
// events end the wait at once.
constexpr uint64_t pause_wait_ns = 50'000'000;

}  // namespace

void session::take_window_events() {
    window_events_.clear();
    window_->take_events(window_events_);
    for (const window_event& e : window_events_) {
        take(e);
    }
}

void session::take(const window_event& e) {
    switch (e.kind) {
        case window_event_kind::key_down:
            key_down(e.key, e.repeat);
            break;
        case window_event_kind::key_up:
            key_up(e.key);
            break;
        case window_event_kind::mouse_at:
            if (!paused_) {
                script_event move{0, event_kind::mouse_move, {}, {}};
                move.mouse_x = e.x;
                move.mouse_y = e.y;
                give(move);
            }
            break;
        case window_event_kind::mouse_buttons:
            mouse_buttons(e.buttons);
            break;
        case window_event_kind::sticks:
            give_sticks(e.sticks);
            break;
        case window_event_kind::screenshot:
            give(script_event{0, event_kind::screenshot, {}, {}});
            break;
        case window_event_kind::pause:
            paused_ = !paused_ && !quitting_;
            break;
        case window_event_kind::quit:
            window_closed();
            break;
        case window_event_kind::focus_lost:
            let_go_of_everything();
            break;
    }
}

void session::key_down(pc_key key, bool repeat) {
    if (paused_) {
        return;
    }
    bool held = std::find(held_keys_.begin(), held_keys_.end(), key) != held_keys_.end();
    if (repeat && !held) {
        return;  // pressed while paused or before the window had the focus
    }
    if (!held) {
        held_keys_.push_back(key);
    }
    // Auto-repeat comes as repeated make codes, as from the keyboard itself.
    keyboard_key(key, true);
}

void session::key_up(pc_key key) {
    auto held = std::find(held_keys_.begin(), held_keys_.end(), key);
    if (held != held_keys_.end()) {
        held_keys_.erase(held);
        keyboard_key(key, false);
    }
}

// The window lost the focus: it sees no release of what is held now, so no
// key or button may stay down for the program.
void session::let_go_of_everything() {
    for (pc_key key : held_keys_) {
        keyboard_key(key, false);
    }
    held_keys_.clear();
    mouse_buttons(0);
}

// A button pressed while paused stays the user's until it is let go.
void session::mouse_buttons(uint8_t held) {
    if (paused_) {
        buttons_unseen_ |= held & ~given_mouse_buttons_;
    }
    buttons_unseen_ &= held;
    give_mouse_buttons(held & ~buttons_unseen_);
}

void session::window_closed() {
    if (++windows_closed_ >= 2) {
        // Closed again while the program goes on: it does not end on Esc
        // (a prompt that waits for a joystick button), so it ends now, as
        // on a second Ctrl+C.
        tell(config_.program_name + ": the window was closed again; ended at once");
        end_output();
        end_now(1);
    }
    paused_ = false;
    begin_quit();
}

// Paused: the program and its clock stand still while the window goes on.
void session::stay_paused() {
    show_state();
    uint64_t start = window_->now_ns();
    while (paused_ && !quitting_) {
        window_->sleep_until_ns(window_->now_ns() + pause_wait_ns);
        take_window_events();
        notice_quit_signal();
    }
    paused_ = false;
    paused_ns_ += window_->now_ns() - start;
    show_state();
}

void session::notice_quit_signal() {
    if (quit_signalled() && !quitting_) {
        begin_quit();
    }
}

void session::begin_quit() {
    quitting_ = true;
    next_esc_ns_ = 0;
}

// While the program has its own keyboard routine, a release waits, with
// what came after it, until the program has begun a frame with the key
// held and shown it (or a quarter of a second has passed without one): a
// tap quicker than a frame (as xdotool sends, or a page's touch) is still
// seen held by a program that looks at its table of keys once a frame. The
// BIOS's routine takes a key as it goes down, so its releases never wait.
void session::keyboard_key(pc_key key, bool down) {
    keyboard_waiting_.push_back(key_change{key, down});
    pass_keyboard_keys(nullptr);
}

// While recording, the keys pass only at a frame or a start-up read, `at`,
// and a quick tap's release waits for frames alone, so that the recording
// says where each went in.
void session::pass_keyboard_keys(const script_event* at) {
    if (input_recorder_ && at == nullptr) {
        return;
    }
    while (!keyboard_waiting_.empty()) {
        const key_change& k = keyboard_waiting_.front();
        auto held = std::find_if(pressed_.begin(), pressed_.end(),
                                 [&](const press& p) { return p.key == k.key; });
        uint64_t now = now_ns();
        if (k.down && held == pressed_.end()) {
            pressed_.push_back(press{k.key, pc::frames_shown(), now});
        } else if (!k.down && held != pressed_.end()) {
            // Two frames: the press may have come in after the control
            // step of the frame being drawn.
            if (pc::program_keyboard_routine() && pc::frames_shown() < held->frame + 2 &&
                (input_recorder_ || now - held->ns < longest_tap_hold_ns)) {
                return;
            }
            pressed_.erase(held);
        }
        script_event e = at != nullptr ? *at : script_event{};
        e.kind = k.down ? event_kind::key_down : event_kind::key_up;
        e.key = k.key;
        keyboard_waiting_.pop_front();
        apply(e);
    }
}

// Input from outside: given to the program now, or while recording at its
// next frame shown or start-up read.
void session::give(script_event e) {
    if (input_recorder_) {
        // The mouse's way between two moments is one move: the driver counts
        // the same mickeys for it.
        bool moves = e.kind == event_kind::mouse_move && !held_.empty() &&
                     held_.back().kind == event_kind::mouse_move;
        if (moves) {
            held_.back() = std::move(e);
            return;
        }
        held_.push_back(std::move(e));
    } else {
        apply(std::move(e));
    }
}

// The buttons held now, bit 0 left, bit 1 right, bit 2 middle: a change of
// each, in the order the window saw them, so that a click between two
// polls still reaches the driver as a press and a release.
void session::give_mouse_buttons(uint8_t held) {
    for (int button = 1; button <= 3; ++button) {
        auto bit = static_cast<uint8_t>(1u << (button - 1));
        if ((held & bit) != (given_mouse_buttons_ & bit)) {
            script_event e{0, event_kind::mouse_button, {}, {}};
            e.mouse_button = button;
            e.pressed = (held & bit) != 0;
            give(e);
        }
    }
    given_mouse_buttons_ = held;
}

void session::give_sticks(const sticks_state& now) {
    if (input_recorder_) {
        held_sticks_ = now;
        sticks_held_ = true;
    } else {
        apply_sticks(now, applied_sticks_);
    }
}

}  // namespace host
