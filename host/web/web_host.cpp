// The web host: the picture in a canvas of the page, the page's keys by
// position as PC scan codes, the pointer over the canvas as the PC's mouse
// and the browser's gamepads as the game port's sticks. The page's own
// script (host/web/page/vga3d.js) owns the DOM; this side hands it pictures
// and takes its input, through the few calls to `Module.page` below.
//
// The program keeps its one thread and never returns to the browser while
// it runs, so the host gives the browser its turn from inside the program:
// every pacing sleep, and at least every few milliseconds at full speed,
// unwinds the program's stack to the browser and rewinds it afterwards
// (ASYNCIFY).

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/web/key_codes.h"
#include "host/web/packed_palette.h"
#include "host/window/sticks.h"
#include "host/window/window.h"

namespace host {
namespace {

// The bodies are JavaScript, which clang-format would take apart.
// clang-format off

// Waits `ms` milliseconds (0: only lets the browser run what is waiting),
// then comes back through a message rather than a timer, so that the next
// wait is not taken for a nested timer and stretched to 4 ms.
EM_ASYNC_JS(void, page_sleep, (double ms), {
    if (ms > 0) {
        await new Promise(resolve => setTimeout(resolve, ms));
    }
    await new Promise(resolve => {
        const channel = new MessageChannel();
        channel.port1.onmessage = resolve;
        channel.port2.postMessage(0);
    });
});

EM_JS(void, page_open, (int scale, int aspect), { Module.page.open(scale, aspect !== 0); });

EM_JS(void, page_show,
      (const uint8_t* pixels, int width, int height, const uint8_t* palette, uint32_t frame), {
          Module.page.show(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                           HEAPU8.subarray(palette, palette + 768), frame);
      });

// The next input event into `values` (kind, then its numbers) and `code`
// (a key's KeyboardEvent.code); the kind, 0 when none is waiting.
EM_JS(int, page_next_event, (int32_t * values, char* code, int code_size), {
    const e = Module.page.nextEvent();
    if (!e) {
        return 0;
    }
    HEAP32.set([ e.kind, e.a | 0, e.b | 0, e.c | 0 ], values >> 2);
    stringToUTF8(e.code || "", code, code_size);
    return e.kind;
});

// Both sticks as (connected, x, y, button 1, button 2).
EM_JS(void, page_gamepads, (double* out), { HEAPF64.set(Module.page.gamepads(), out >> 3); });

EM_JS(void, page_frame, (uint32_t count), { Module.page.frame(count); });

EM_JS(void, page_pointer_hidden, (int hidden), { Module.page.pointerHidden(hidden !== 0); });

EM_JS(void, page_paused, (int paused), { Module.page.paused(paused !== 0); });

// clang-format on

// The kinds of page_next_event, as the page's script numbers them.
enum page_event : int32_t {
    none = 0,
    key_down = 1,      // code, a: repeat
    key_up = 2,        // code
    focus_lost = 3,    //
    mouse_at = 4,      // a, b: the driver's x 0..639 and y 0..199
    mouse_button = 5,  // a: 1 left, 2 right, 3 middle; b: down
    screenshot = 6,    // Ctrl+F5
    pause = 7,         // Alt+Pause
    quit = 8,          // the page's Stop: as Esc held down
};

constexpr uint64_t yield_interval_ns = 8'000'000;
constexpr uint64_t gamepad_interval_ns = 4'000'000;
constexpr uint64_t refresh_interval_ns = 1'000'000'000 / 60;
constexpr int pause_wait_ms = 50;

class web_host final : public session {
  public:
    web_host(session_config config, const window_options& options)
        : session(std::move(config)), options_(options) {}
    // The picture the program left, its last text screen as a rule, stays
    // on the page after its end.
    ~web_host() override { show_picture(); }
    void open() { page_open(options_.scale, options_.aspect ? 1 : 0); }

    void sleep_until_ns(uint64_t deadline_ns) override;
    void frame_shown(uint32_t count) override;

  protected:
    void pump_window() override;
    bool window_open() const override { return true; }

  private:
    void take_events();
    void key(const char* code, bool down, bool repeat);
    void release_held_keys();
    void read_gamepads();
    void show_picture();
    void stay_paused();
    void yield_ms(double ms);

    window_options options_;
    std::unique_ptr<pc::picture> picture_ = std::make_unique<pc::picture>();
    std::array<pc_key, 128> held_{};
    std::size_t held_count_ = 0;
    sticks_state applied_sticks_{};
    bool pointer_hidden_ = false;
    bool paused_ = false;
    uint64_t last_yield_ns_ = 0;
    uint64_t next_gamepads_ns_ = 0;
    uint64_t next_refresh_ns_ = 0;
    uint32_t frame_ = 0;
    uint64_t shown_version_ = 0;  // the picture version of the picture on the page
};

void web_host::yield_ms(double ms) {
    page_sleep(ms);
    last_yield_ns_ = pc::host::now_ns();
}

// The page's input is taken as soon as a pacing sleep ends: the program
// may idle in these between frames for longer than the machine's polls.
void web_host::sleep_until_ns(uint64_t deadline_ns) {
    uint64_t now = now_ns();
    yield_ms(deadline_ns > now ? static_cast<double>(deadline_ns - now) / 1e6 : 0.0);
    take_events();
}

void web_host::frame_shown(uint32_t count) {
    session::frame_shown(count);
    frame_ = count;
    page_frame(count);
}

void web_host::pump_window() {
    take_events();
    uint64_t now = pc::host::now_ns();
    if (now >= next_gamepads_ns_) {
        next_gamepads_ns_ = now + gamepad_interval_ns;
        read_gamepads();
    }
    bool cursor = pc::mouse_cursor_shown();
    if (cursor != pointer_hidden_) {
        pointer_hidden_ = cursor;
        page_pointer_hidden(cursor ? 1 : 0);
    }
    if (now >= next_refresh_ns_ && pc::picture_version() != shown_version_) {
        next_refresh_ns_ = now + refresh_interval_ns;
        show_picture();
    }
    if (paused_) {
        stay_paused();
    }
    if (pc::host::now_ns() - last_yield_ns_ >= yield_interval_ns) {
        yield_ms(0);
    }
}

void web_host::show_picture() {
    shown_version_ = pc::picture_version();
    pc::snapshot(*picture_);
    std::array<uint8_t, 768> palette = packed_palette(*picture_);
    page_show(picture_->pixels.data(), picture_->width, picture_->height, palette.data(), frame_);
}

void web_host::take_events() {
    std::array<int32_t, 4> values{};
    std::array<char, 32> code{};
    while (page_next_event(values.data(), code.data(), static_cast<int>(code.size())) != none) {
        switch (values[0]) {
            case key_down:
            case key_up:
                key(code.data(), values[0] == key_down, values[1] != 0);
                break;
            case focus_lost:
                release_held_keys();
                press_mouse_button(1, false);
                press_mouse_button(2, false);
                press_mouse_button(3, false);
                break;
            case mouse_at:
                if (!paused_) {
                    pc::mouse_position_absolute(values[1], values[2]);
                }
                break;
            case mouse_button:
                if (values[1] >= 1 && values[1] <= 3 && !(paused_ && values[2] != 0)) {
                    press_mouse_button(values[1], values[2] != 0);
                }
                break;
            case screenshot:
                save_numbered_screenshot();
                break;
            case pause:
                paused_ = !paused_;
                page_paused(paused_ ? 1 : 0);
                break;
            case quit:
                paused_ = false;
                page_paused(0);
                begin_quit();
                break;
            default:
                break;
        }
    }
}

void web_host::key(const char* code, bool down, bool repeat) {
    std::optional<pc_key> k = pc_key_for_code(code);
    if (!k) {
        return;
    }
    auto end = held_.begin() + static_cast<std::ptrdiff_t>(held_count_);
    auto at = std::find(held_.begin(), end, *k);
    bool held = at != end;
    if (down) {
        // A repeat of a key pressed while paused or before the page had
        // the focus is not the program's.
        if (paused_ || (repeat && !held)) {
            return;
        }
        if (!held && held_count_ < held_.size()) {
            held_[held_count_++] = *k;
        }
        send_key(*k, true);  // auto-repeat comes as repeated make codes
    } else if (held) {
        *at = held_[--held_count_];
        send_key(*k, false);
    }
}

void web_host::release_held_keys() {
    for (std::size_t i = 0; i < held_count_; ++i) {
        send_key(held_[i], false);
    }
    held_count_ = 0;
}

void web_host::read_gamepads() {
    std::array<double, 10> pads{};
    page_gamepads(pads.data());
    sticks_state now{};
    for (std::size_t i = 0; i < now.size(); ++i) {
        const double* p = &pads[i * 5];
        now[i] = stick_state{p[0] != 0.0, p[1], p[2], {p[3] != 0.0, p[4] != 0.0}};
    }
    apply_sticks(now, applied_sticks_);
}

// Paused: the program and its clock stand still while the page goes on.
void web_host::stay_paused() {
    uint64_t start = pc::host::now_ns();
    while (paused_ && !quitting()) {
        yield_ms(pause_wait_ms);
        take_events();
        notice_quit_signal();
    }
    add_paused_ns(pc::host::now_ns() - start);
}

}  // namespace

bool window_host_built() {
    return true;
}

std::unique_ptr<session> open_window_host(session_config config, const window_options& window,
                                          std::string&) {
    auto front = std::make_unique<web_host>(std::move(config), window);
    front->open();
    return front;
}

}  // namespace host
