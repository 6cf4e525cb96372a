// The SDL window: the picture in a resizable window, at 4:3 like a monitor
// of the time (or with square pixels), scaled sharply; the keys of the
// window by physical position as the PC's keys; the pointer over the
// picture in the mouse driver's range; the joysticks; while paused, a bar
// saying so over the picture.
//
// The window lives on a display thread of its own, which owns everything
// SDL: it pumps the window's events and shows the latest picture, at most
// once a refresh of the monitor and only when there is a new one, so
// drawing never holds the program back, however slow the renderer. The
// program's thread, through the window's calls, leaves pictures in the
// mailbox and takes the events the display thread put there.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/sdl/joysticks.h"
#include "host/sdl/outside_destroy.h"
#include "host/sdl/picture_output.h"
#include "host/sdl/scancodes.h"
#include "host/terminal/messages.h"
#include "host/window/window.h"
#include "host/window/window_scale.h"

namespace host {
namespace {

// Where the monitor does not say its rate.
constexpr int default_refresh_hz = 60;

uint64_t steady_ns() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// What the two threads hand each other, under `lock`: the latest picture
// and how to show it, the events taken, and the stop.
struct mailbox {
    std::mutex lock;
    std::condition_variable came;  // an event, for the program asleep in sleep_until_ns
    // Program thread to display thread.
    std::unique_ptr<pc::picture> picture = std::make_unique<pc::picture>();
    bool picture_new = false;
    window_state state;
    // Display thread to program thread, in the order they came.
    std::vector<window_event> events;
    // Program thread to display thread: the window closes.
    bool stop = false;
};

// How the display thread's start went: an error, or a line for the
// terminal once the window is open (or nothing).
struct opening {
    bool ok = false;
    std::string error;
    std::string notice;
};

// Everything SDL, on the display thread.
class display {
  public:
    display(mailbox& box, const window_options& options, std::string title)
        : box_(box), options_(options), title_(std::move(title)) {}
    // Opens the window, says how that went in `opened`, then runs until
    // the mailbox says stop.
    void run(std::promise<opening>& opened);

  private:
    bool open(std::string& error);
    window_size start_size();
    void close();
    void handle(const SDL_Event& e);
    void send(const window_event& e);
    void send(window_event_kind kind);
    void key_down(const SDL_KeyboardEvent& k);
    void key_up(const SDL_KeyboardEvent& k);
    bool hotkey(const SDL_KeyboardEvent& k);
    void mouse_at(int window_x, int window_y);
    void mouse_button(uint8_t sdl_button, bool down);
    void show_pointer(bool program_cursor);
    void draw();
    void show_title(bool paused);
    void publish_sticks();

    mailbox& box_;
    sdl_joysticks joysticks_;
    sticks_state published_sticks_;
    window_options options_;
    std::string title_;
    std::string notice_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<picture_output> output_;
    std::unique_ptr<pc::picture> shown_ = std::make_unique<pc::picture>();
    uint64_t refresh_ns_ = 1'000'000'000 / default_refresh_hz;
    bool redraw_ = true;
    bool paused_ = false;
    bool gone_ = false;                    // destroyed by another client
    std::vector<SDL_Scancode> swallowed_;  // hotkeys, whose release the program never sees
    uint8_t buttons_ = 0;                  // mouse buttons held in the window
    bool pointer_hidden_ = false;
};

// The driver's range in mode 13h: 640 across, 200 down, whatever the
// picture's own size.
constexpr int mouse_range_x = 640;
constexpr int mouse_range_y = 200;

bool contains(const std::vector<SDL_Scancode>& keys, SDL_Scancode k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

void remove(std::vector<SDL_Scancode>& keys, SDL_Scancode k) {
    keys.erase(std::remove(keys.begin(), keys.end(), k), keys.end());
}

void display::run(std::promise<opening>& opened) {
    opening how;
    how.ok = open(how.error);
    how.notice = notice_;
    if (how.ok) {
        // The sticks plugged in at the start reach the game port at the
        // session's first poll, before the program can look for them.
        published_sticks_ = joysticks_.state();
        window_event sticks{window_event_kind::sticks};
        sticks.sticks = published_sticks_;
        send(sticks);
    }
    opened.set_value(how);
    if (!how.ok) {
        close();
        return;
    }
    // The monitor's refreshes, counted from the start: a picture is shown
    // in a refresh none was shown in yet, the latest one there is then.
    const uint64_t start = steady_ns();
    uint64_t last_refresh = UINT64_MAX;
    for (;;) {
        bool fresh = false;
        {
            std::lock_guard<std::mutex> hold(box_.lock);
            fresh = box_.picture_new;
        }
        uint64_t now = steady_ns();
        uint64_t refresh = (now - start) / refresh_ns_;
        int wait_ms = 100;  // the program's pictures and states wake this thread
        if ((fresh || redraw_) && !gone_) {
            uint64_t next = refresh == last_refresh ? start + (refresh + 1) * refresh_ns_ : now;
            wait_ms = static_cast<int>((next - now + 999'999) / 1'000'000);
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, wait_ms)) {
            handle(e);
            while (SDL_PollEvent(&e)) {
                handle(e);
            }
            publish_sticks();
        }
        if (!gone_ && window_destroyed_from_outside()) {
            gone_ = true;
            send(window_event_kind::quit);
        }
        window_state state;
        {
            std::lock_guard<std::mutex> hold(box_.lock);
            if (box_.stop) {
                break;
            }
            fresh = box_.picture_new;
            state = box_.state;
        }
        if (gone_) {
            continue;
        }
        show_pointer(state.pointer_hidden);
        if (state.paused != paused_) {
            paused_ = state.paused;
            show_title(paused_);
            redraw_ = true;
        }
        now = steady_ns();
        refresh = (now - start) / refresh_ns_;
        if ((!fresh && !redraw_) || refresh == last_refresh) {
            continue;
        }
        if (fresh) {
            std::lock_guard<std::mutex> hold(box_.lock);
            std::swap(box_.picture, shown_);
            box_.picture_new = false;
        }
        last_refresh = refresh;
        redraw_ = false;
        draw();
    }
    close();
}

bool display::open(std::string& error) {
    // Ctrl+C and SIGTERM are the host's (they hold Esc), and each close of
    // the window is told as one.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // Without a display SDL would fall back on drivers that show nothing;
    // a user who wants one of those asks for it with SDL_VIDEODRIVER.
    bool driver_chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driver_chosen && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (!driver_chosen && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver();
    if (!driver_chosen && (driver == "offscreen" || driver == "dummy")) {
        error = "no display could be opened";
        return false;
    }
    window_size size = start_size();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height, flags);
    if (window_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, options_.aspect ? 120 : 100);
    output_ = picture_output::open(window_, options_.aspect, error);
    if (output_ == nullptr) {
        return false;
    }
    SDL_DisplayMode mode{};
    int index = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0) {
        refresh_ns_ = 1'000'000'000 / static_cast<uint64_t>(mode.refresh_rate);
    }
    watch_for_outside_destroy(window_);
    SDL_StopTextInput();
    joysticks_.open();
    draw();
    return true;
}

void display::publish_sticks() {
    sticks_state now = joysticks_.state();
    if (now == published_sticks_) {
        return;
    }
    published_sticks_ = now;
    window_event e{window_event_kind::sticks};
    e.sticks = now;
    send(e);
}

void display::close() {
    joysticks_.close();
    output_.reset();
    if (window_destroyed_from_outside()) {
        // SDL's answers to a window that is no more, on its connections,
        // would reach Xlib's handler as SDL_Quit closes them, which ends
        // the process: the connections are left to the process's end.
        finish_watching();
        return;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_Quit();
}

void display::show_title(bool paused) {
    std::string title = title_;
    if (paused) {
        title += " (paused: Alt+Pause goes on)";
    }
    SDL_SetWindowTitle(window_, title.c_str());
}

void display::send(const window_event& e) {
    {
        std::lock_guard<std::mutex> hold(box_.lock);
        box_.events.push_back(e);
    }
    box_.came.notify_all();
}

void display::send(window_event_kind kind) {
    send(window_event{kind});
}

void display::handle(const SDL_Event& e) {
    joysticks_.handle(e);
    note_window_system_event(e);
    switch (e.type) {
        case SDL_QUIT:
            send(window_event_kind::quit);
            break;
        case SDL_KEYDOWN:
            key_down(e.key);
            break;
        case SDL_KEYUP:
            key_up(e.key);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                swallowed_.clear();
                buttons_ = 0;
                send(window_event_kind::focus_lost);
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                send(window_event_kind::quit);
            }
            redraw_ = true;
            break;
        case SDL_MOUSEMOTION:
            mouse_at(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_at(e.button.x, e.button.y);
            mouse_button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redraw_ = true;
            break;
        default:
            break;
    }
}

// Full screen is the window's own; the others are the session's.
bool display::hotkey(const SDL_KeyboardEvent& k) {
    SDL_Scancode s = k.keysym.scancode;
    bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    if (alt && !ctrl && (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER)) {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        redraw_ = true;
        return true;
    }
    if (ctrl && !alt && s == SDL_SCANCODE_F5) {
        send(window_event_kind::screenshot);
        return true;
    }
    if (alt && s == SDL_SCANCODE_PAUSE) {
        send(window_event_kind::pause);
        return true;
    }
    return false;
}

void display::key_down(const SDL_KeyboardEvent& k) {
    SDL_Scancode s = k.keysym.scancode;
    if (contains(swallowed_, s)) {
        return;  // a hotkey repeating
    }
    if (k.repeat == 0 && hotkey(k)) {
        swallowed_.push_back(s);
        return;
    }
    if (auto key = pc_key_at(s)) {
        window_event e{window_event_kind::key_down};
        e.key = *key;
        e.repeat = k.repeat != 0;
        send(e);
    }
}

void display::key_up(const SDL_KeyboardEvent& k) {
    SDL_Scancode s = k.keysym.scancode;
    if (contains(swallowed_, s)) {
        remove(swallowed_, s);
        return;
    }
    if (auto key = pc_key_at(s)) {
        window_event e{window_event_kind::key_up};
        e.key = *key;
        send(e);
    }
}

// A window position to the driver's range, through where the picture was
// last drawn: its left edge is 0, its right edge 639.
void display::mouse_at(int window_x, int window_y) {
    picture_area target = output_->area();
    if (target.width <= 0 || target.height <= 0) {
        return;
    }
    int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window_, &window_w, &window_h);
    output_->output_size(out_w, out_h);
    if (window_w <= 0 || window_h <= 0) {
        return;
    }
    // Window points to output pixels, which differ on a high-density display.
    int64_t out_x = int64_t{window_x} * out_w / window_w;
    int64_t out_y = int64_t{window_y} * out_h / window_h;
    auto x = static_cast<int>(std::clamp<int64_t>((out_x - target.x) * mouse_range_x / target.width,
                                                  0, mouse_range_x - 1));
    auto y = static_cast<int>(std::clamp<int64_t>(
        (out_y - target.y) * mouse_range_y / target.height, 0, mouse_range_y - 1));
    window_event e{window_event_kind::mouse_at};
    e.x = x;
    e.y = y;
    send(e);
}

void display::mouse_button(uint8_t sdl_button, bool down) {
    uint8_t bit = 0;
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            bit = 0x01;
            break;
        case SDL_BUTTON_RIGHT:
            bit = 0x02;
            break;
        case SDL_BUTTON_MIDDLE:
            bit = 0x04;
            break;
        default:
            return;
    }
    buttons_ = static_cast<uint8_t>(down ? buttons_ | bit : buttons_ & ~bit);
    window_event e{window_event_kind::mouse_buttons};
    e.buttons = buttons_;
    send(e);
}

// While the program shows its own mouse cursor, the system's pointer would
// be a second one over the picture: it is hidden inside the window then.
void display::show_pointer(bool program_cursor) {
    if (program_cursor != pointer_hidden_) {
        SDL_ShowCursor(program_cursor ? SDL_DISABLE : SDL_ENABLE);
        pointer_hidden_ = program_cursor;
    }
}

void display::draw() {
    if (!output_->draw(*shown_, paused_) && window_destroyed_from_outside()) {
        gone_ = true;
        send(window_event_kind::quit);
    }
}

// The size the window opens at, from the desktop's usable area; a scale
// asked for that does not fit is taken down, and the terminal is told.
window_size display::start_size() {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        // Nothing known of the desktop: scale 1, or the one asked for.
        usable = SDL_Rect{0, 0, 1 << 14, 1 << 14};
        if (options_.scale <= 0) {
            return choose_window_size(1, usable.w, usable.h, options_.aspect);
        }
    }
    window_size chosen = choose_window_size(options_.scale, usable.w, usable.h, options_.aspect);
    if (chosen.asked.reduced) {
        notice_ = title_ + ": --scale " + std::to_string(options_.scale) +
                  " makes a window larger than the desktop (" + std::to_string(usable.w) + " x " +
                  std::to_string(usable.h) + "); it opens at scale " +
                  std::to_string(chosen.asked.scale);
    }
    return chosen;
}

// The program's side: the window's calls, through the mailbox.
class sdl_window final : public window {
  public:
    sdl_window(std::string title, const window_options& options)
        : title_(std::move(title)), options_(options) {}
    ~sdl_window() override;
    bool open(std::string& error);

    void take_events(std::vector<window_event>& events) override;
    void show(const pc::picture& picture) override;
    void sleep_until_ns(uint64_t deadline_ns) override;
    void set_state(const window_state& state) override;

  private:
    void wake_display();

    std::string title_;
    window_options options_;
    mailbox box_;
    std::thread thread_;
    std::unique_ptr<pc::picture> spare_ = std::make_unique<pc::picture>();
};

sdl_window::~sdl_window() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> hold(box_.lock);
            box_.stop = true;
        }
        wake_display();
        thread_.join();
    }
}

bool sdl_window::open(std::string& error) {
    // Mesa's llvmpipe, where GL is done in software, otherwise starts a
    // thread a core to draw a window this size; two are plenty. Set before
    // any thread that might read the environment runs, and never over the
    // user's own choice.
    setenv("LP_NUM_THREADS", "2", 0);
    std::promise<opening> opened;
    std::future<opening> how = opened.get_future();
    thread_ = std::thread([this, opened = std::move(opened)]() mutable {
        display d(box_, options_, title_);
        d.run(opened);
    });
    opening result = how.get();
    if (!result.ok) {
        error = result.error;
        thread_.join();
        return false;
    }
    if (!result.notice.empty()) {
        tell(result.notice);
    }
    return true;
}

void sdl_window::wake_display() {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

void sdl_window::take_events(std::vector<window_event>& events) {
    std::lock_guard<std::mutex> hold(box_.lock);
    events.insert(events.end(), box_.events.begin(), box_.events.end());
    box_.events.clear();
}

// The copy is made before the lock, so the display thread never waits for
// it; only the rows in use are copied.
void sdl_window::show(const pc::picture& picture) {
    spare_->width = picture.width;
    spare_->height = picture.height;
    spare_->palette = picture.palette;
    std::size_t used = static_cast<std::size_t>(std::max(picture.width, 0)) *
                       static_cast<std::size_t>(std::max(picture.height, 0));
    std::copy_n(picture.pixels.begin(), std::min(used, picture.pixels.size()),
                spare_->pixels.begin());
    {
        std::lock_guard<std::mutex> hold(box_.lock);
        std::swap(box_.picture, spare_);
        box_.picture_new = true;
    }
    wake_display();
}

void sdl_window::sleep_until_ns(uint64_t deadline_ns) {
    std::unique_lock<std::mutex> hold(box_.lock);
    auto deadline = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline_ns));
    box_.came.wait_until(hold, deadline, [this] { return !box_.events.empty(); });
}

void sdl_window::set_state(const window_state& state) {
    {
        std::lock_guard<std::mutex> hold(box_.lock);
        box_.state = state;
    }
    wake_display();
}

}  // namespace

bool window_host_built() {
    return true;
}

std::unique_ptr<window> open_window(const std::string& title, const window_options& options,
                                    std::string& error) {
    auto shown = std::make_unique<sdl_window>(title, options);
    if (!shown->open(error)) {
        return nullptr;
    }
    return shown;
}

}  // namespace host
