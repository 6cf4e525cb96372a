// What the session does at each refresh of the emulated display, 70 times a
// second of emulated time: the recording gets the picture when it changed,
// the screenshots asked for at a time are taken, and a headless run whose
// program waits for input that cannot come is ended.

#include <algorithm>
#include <string>

#include "host/options.h"
#include "host/record/gif_recorder.h"
#include "host/script/script_writer.h"
#include "host/session/session.h"
#include "host/terminal/end_now.h"
#include "host/terminal/messages.h"
#include "host/terminal/outside_text.h"

namespace host {
namespace {

// A program that shows no frame for this long while nothing can reach it
// is taken to wait for ever.
constexpr uint64_t longest_wait_ns = 10'000'000'000;
// What it waited on is what it read in its last second.
constexpr uint64_t waited_on_within_ns = 1'000'000'000;

// What the program read, in words: its input first, then the timing it
// waited on.
std::string waited_on(uint8_t sources) {
    struct source_name {
        pc::read_source source;
        const char* name;
    };
    static constexpr source_name names[] = {
        {pc::read_game_port, "the game port"}, {pc::read_keyboard, "the keyboard"},
        {pc::read_mouse, "the mouse"},         {pc::read_clock, "the clock"},
        {pc::read_retrace, "the retrace"},
    };
    std::string out;
    for (const source_name& n : names) {
        if ((sources & n.source) != 0) {
            out += (out.empty() ? "" : " and ") + std::string(n.name);
        }
    }
    return out.empty() ? "nothing of the machine's" : out;
}

}  // namespace

void session::vertical_refresh(uint64_t count) {
    record_refresh(count);
    take_timed_screenshots(count);
    if (!window_->attended()) {
        end_if_stuck();
    }
}

void session::record_refresh(uint64_t count) {
    if (!gif_recorder_ || pc::picture_version() == recorded_version_) {
        return;
    }
    recorded_version_ = pc::picture_version();
    pc::snapshot(*picture_);
    gif_recorder_->add(*picture_, count);
}

// The display shows the picture of this refresh until the next begins: a
// screenshot asked for at a time before then is this picture.
void session::take_timed_screenshots(uint64_t count) {
    const std::vector<timed_screenshot>& shots = config_.timed_screenshots;
    uint64_t next_refresh = pc::refresh_start_ns(count + 1);
    while (next_timed_ < shots.size() && shots[next_timed_].at_ns < next_refresh) {
        if (!save_screenshot(shots[next_timed_++].file)) {
            failed_ = true;
        }
    }
}

// The script's next input as the message names it.
std::string session::next_input() const {
    if (pc::frames_shown() == 0 && next_startup_ < startup_events_.size()) {
        return "the next scripted input (" + script_line(startup_events_[next_startup_]) +
               ") waits for an input read";
    }
    if (next_event_ < config_.events.size()) {
        return "the next scripted input (" + script_line(config_.events[next_event_]) +
               ") waits for a frame";
    }
    return "no scripted input is left";
}

// Headless, nobody can press a key in a window. When the program has shown
// no frame, drawn nothing and been given no input for a long while, no
// scripted input can reach it (the next is keyed to a frame, or to an input
// read and none has come for as long) and nobody can type, the run ends: it
// would wait for ever at a busy core.
void session::end_if_stuck() {
    uint64_t now = pc::emulated_ns();
    if (pc::video_bytes_written() != video_bytes_) {
        video_bytes_ = pc::video_bytes_written();
        last_drawn_ns_ = now;
    }
    uint64_t quiet_since = std::max({last_frame_ns_, last_drawn_ns_, last_input_ns_});
    if (now - quiet_since < longest_wait_ns || quitting_) {
        return;
    }
    bool read_keyed_next = pc::frames_shown() == 0 && next_startup_ < startup_events_.size();
    if (read_keyed_next && now - last_read_ns_ < longest_wait_ns) {
        return;
    }
    if (typed_next_ < typed_.size() || (terminal_ && terminal_->typing_possible())) {
        return;
    }
    uint64_t tenths = (now - quiet_since + 50'000'000) / 100'000'000;
    tell(config_.program_name + ": stopped after " + seconds_text(tenths * 100'000'000) +
         " s of emulated time with no frame shown and no input given: the program waits on " +
         waited_on(pc::recent_reads(waited_on_within_ns)) + ", and " + next_input());
    flush_output();
    finish();
    end_output();
    end_now(1);
}

}  // namespace host
