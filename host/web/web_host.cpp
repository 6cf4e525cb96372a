// The page's window: the picture in a canvas of the page, the page's keys
// by position as the PC's keys, the pointer over the canvas in the mouse
// driver's range and the browser's gamepads as the game port's sticks. The
// page's own script (host/web/page/vga3d.js) owns the DOM; this side hands
// it pictures and takes its input, through the few calls to `Module.page`
// below.
//
// The program keeps its one thread and never returns to the browser while
// it runs, so the window gives the browser its turn from inside the
// program: every sleep of the machine's pacing, and at full speed a moment
// at least every few milliseconds as the events are taken, unwinds the
// program's stack to the browser and rewinds it afterwards (ASYNCIFY).

#include <emscripten.h>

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

// Gives the browser its turn for `ms` milliseconds, less when input comes
// (0: only lets it run what is waiting).
EM_ASYNC_JS(void, page_sleep, (double ms), { await Module.page.sleep(ms); });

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

// At full speed the browser gets a turn at least this often.
constexpr uint64_t yield_interval_ns = 8'000'000;
constexpr uint64_t gamepad_interval_ns = 4'000'000;

class page_window final : public window {
  public:
    explicit page_window(const window_options& options) {
        page_open(options.scale, options.aspect ? 1 : 0);
    }

    void take_events(std::vector<window_event>& events) override;
    void show(const pc::picture& picture) override;
    void sleep_until_ns(uint64_t deadline_ns) override;
    void set_state(const window_state& state) override;
    // The page's input ends the sleep's timer (Module.page.sleep).
    bool sleep_wakes_on_input() const override { return true; }

  private:
    void yield_ms(double ms);
    void read_gamepads(std::vector<window_event>& events);

    sticks_state sticks_{};
    uint8_t buttons_ = 0;  // the page's mouse buttons held
    uint64_t last_yield_ns_ = 0;
    uint64_t next_gamepads_ns_ = 0;
    uint32_t frame_ = 0;  // the frames shown, as the page was last told
};

// The page runs only while the program yields: it learns the frame count
// then, as it stands.
void page_window::yield_ms(double ms) {
    if (uint32_t frames = pc::frames_shown(); frames != frame_) {
        frame_ = frames;
        page_frame(frames);
    }
    page_sleep(ms);
    last_yield_ns_ = now_ns();
}

void page_window::sleep_until_ns(uint64_t deadline_ns) {
    uint64_t now = now_ns();
    yield_ms(deadline_ns > now ? static_cast<double>(deadline_ns - now) / 1e6 : 0.0);
}

void page_window::take_events(std::vector<window_event>& events) {
    uint64_t now = now_ns();
    if (now - last_yield_ns_ >= yield_interval_ns) {
        yield_ms(0);
    }
    std::array<int32_t, 4> values{};
    std::array<char, 32> code{};
    while (page_next_event(values.data(), code.data(), static_cast<int>(code.size())) != none) {
        window_event e;
        switch (values[0]) {
            case key_down:
            case key_up:
                if (std::optional<pc_key> k = pc_key_for_code(code.data())) {
                    e.kind = values[0] == key_down ? window_event_kind::key_down
                                                   : window_event_kind::key_up;
                    e.key = *k;
                    e.repeat = values[1] != 0;
                    events.push_back(e);
                }
                break;
            case focus_lost:
                buttons_ = 0;
                events.push_back(window_event{window_event_kind::focus_lost});
                break;
            case mouse_at:
                e.kind = window_event_kind::mouse_at;
                e.x = values[1];
                e.y = values[2];
                events.push_back(e);
                break;
            case mouse_button:
                if (values[1] >= 1 && values[1] <= 3) {
                    auto bit = static_cast<uint8_t>(1u << (values[1] - 1));
                    buttons_ =
                        static_cast<uint8_t>(values[2] != 0 ? buttons_ | bit : buttons_ & ~bit);
                    e.kind = window_event_kind::mouse_buttons;
                    e.buttons = buttons_;
                    events.push_back(e);
                }
                break;
            case screenshot:
                events.push_back(window_event{window_event_kind::screenshot});
                break;
            case pause:
                events.push_back(window_event{window_event_kind::pause});
                break;
            case quit:
                events.push_back(window_event{window_event_kind::quit});
                break;
            default:
                break;
        }
    }
    if (now >= next_gamepads_ns_) {
        next_gamepads_ns_ = now + gamepad_interval_ns;
        read_gamepads(events);
    }
}

void page_window::read_gamepads(std::vector<window_event>& events) {
    std::array<double, 10> pads{};
    page_gamepads(pads.data());
    sticks_state now{};
    for (std::size_t i = 0; i < now.size(); ++i) {
        const double* p = &pads[i * 5];
        now[i] = stick_state{p[0] != 0.0, p[1], p[2], {p[3] != 0.0, p[4] != 0.0}};
    }
    if (now != sticks_) {
        sticks_ = now;
        window_event e{window_event_kind::sticks};
        e.sticks = now;
        events.push_back(e);
    }
}

void page_window::show(const pc::picture& picture) {
    std::array<uint8_t, 768> palette = packed_palette(picture);
    page_show(picture.pixels.data(), picture.width, picture.height, palette.data(),
              pc::frames_shown());
}

void page_window::set_state(const window_state& state) {
    page_pointer_hidden(state.pointer_hidden ? 1 : 0);
    page_paused(state.paused ? 1 : 0);
}

}  // namespace

bool window_host_built() {
    return true;
}

std::unique_ptr<window> open_window(const std::string&, const window_options& options,
                                    std::string&) {
    return std::make_unique<page_window>(options);
}

}  // namespace host
