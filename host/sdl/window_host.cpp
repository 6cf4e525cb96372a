// The window host: the picture in a resizable SDL window, at 4:3 like a
// monitor of the time (or with square pixels), scaled sharply; the keys of
// the window by physical position as PC scan codes. The display is drawn
// from the latest picture at the monitor's rate, from the service points,
// never waiting for the monitor, so the program is never held back by it.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "host/sdl/scancodes.h"
#include "host/screenshot.h"
#include "host/window.h"

namespace host {
namespace {

constexpr int picture_width = 320;
constexpr int picture_max_height = 400;
constexpr int default_scale = 3;
constexpr int max_prescale = 16;

class window_host final : public session {
public:
    window_host(session_config config, const window_options& options)
        : session(std::move(config)), options_(options) {}
    ~window_host() override;
    bool open(std::string& error);
    void sleep_until_ns(uint64_t deadline_ns) override;

protected:
    void pump_window() override;
    bool window_open() const override { return window_ != nullptr; }

private:
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void key_up(const SDL_KeyboardEvent& k);
    bool hotkey(const SDL_KeyboardEvent& k);
    void release_held_keys();
    void refresh_if_due();
    void take_picture();
    void draw();
    void stay_paused();
    void show_title();

    window_options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;  // the picture, one texel a pixel
    SDL_Texture* sharp_ = nullptr;    // the picture blown up by whole numbers
    int sharp_width_ = 0;
    int sharp_height_ = 0;
    pc::picture shown_;
    std::vector<uint32_t> argb_ = std::vector<uint32_t>(picture_width * picture_max_height);
    uint64_t refresh_interval_ns_ = 1'000'000'000 / 60;
    uint64_t next_refresh_ns_ = 0;
    bool redraw_ = true;
    bool paused_ = false;
    std::vector<SDL_Scancode> held_;       // keys down as the program knows them
    std::vector<SDL_Scancode> swallowed_;  // hotkeys, whose release the program never sees
};

bool contains(const std::vector<SDL_Scancode>& keys, SDL_Scancode k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

void remove(std::vector<SDL_Scancode>& keys, SDL_Scancode k) {
    keys.erase(std::remove(keys.begin(), keys.end(), k), keys.end());
}

window_host::~window_host() {
    if (sharp_ != nullptr) {
        SDL_DestroyTexture(sharp_);
    }
    if (picture_ != nullptr) {
        SDL_DestroyTexture(picture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_Quit();
}

bool window_host::open(std::string& error) {
    // Ctrl+C and SIGTERM are the host's (they hold Esc), and presenting a
    // picture must never wait for the monitor.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    int base_height = options_.aspect ? 240 : 200;
    int scale = options_.scale;
    if (scale == 0) {
        SDL_Rect usable{0, 0, picture_width * default_scale, base_height * default_scale};
        SDL_GetDisplayUsableBounds(0, &usable);
        scale = std::clamp(std::min(usable.w / picture_width, (usable.h - 64) / base_height), 1,
                           default_scale);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(program_name().c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, picture_width * scale, base_height * scale,
                               flags);
    if (window_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, picture_width / 2, base_height / 2);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 picture_width, picture_max_height);
    if (picture_ == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
        refresh_interval_ns_ = 1'000'000'000ull / static_cast<uint64_t>(mode.refresh_rate);
    }
    SDL_StopTextInput();
    draw();
    return true;
}

void window_host::show_title() {
    std::string title = program_name();
    if (paused_) {
        title += " (paused: Alt+Pause goes on)";
    }
    SDL_SetWindowTitle(window_, title.c_str());
}

void window_host::pump_window() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle(e);
    }
    if (paused_) {
        stay_paused();
    }
    refresh_if_due();
}

void window_host::sleep_until_ns(uint64_t deadline_ns) {
    // The emulated bus holds the program back for up to a frame; the
    // display goes on being drawn meanwhile.
    for (;;) {
        uint64_t now = now_ns();
        if (now >= deadline_ns) {
            return;
        }
        if (now >= next_refresh_ns_) {
            pump_window();
            continue;
        }
        session::sleep_until_ns(std::min(deadline_ns, next_refresh_ns_));
    }
}

void window_host::stay_paused() {
    show_title();
    uint64_t start = pc::host::now_ns();
    while (paused_ && !quitting()) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100)) {
            handle(e);
        }
        notice_quit_signal();
        if (redraw_) {
            draw();
            redraw_ = false;
        }
    }
    paused_ = false;
    add_paused_ns(pc::host::now_ns() - start);
    show_title();
}

void window_host::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            begin_quit();
            break;
        case SDL_KEYDOWN:
            key_down(e.key);
            break;
        case SDL_KEYUP:
            key_up(e.key);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    release_held_keys();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    begin_quit();
                    break;
                default:
                    redraw_ = true;
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redraw_ = true;
            break;
        default:
            break;
    }
}

bool window_host::hotkey(const SDL_KeyboardEvent& k) {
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
        save_numbered_screenshot();
        return true;
    }
    if (alt && s == SDL_SCANCODE_PAUSE) {
        paused_ = !paused_;
        return true;
    }
    return false;
}

void window_host::key_down(const SDL_KeyboardEvent& k) {
    SDL_Scancode s = k.keysym.scancode;
    if (contains(swallowed_, s)) {
        return;  // a hotkey repeating
    }
    if (k.repeat == 0 && hotkey(k)) {
        swallowed_.push_back(s);
        return;
    }
    if (paused_) {
        return;
    }
    auto key = pc_key_at(s);
    if (!key) {
        return;
    }
    if (k.repeat != 0 && !contains(held_, s)) {
        return;  // pressed while paused or before the window had the focus
    }
    if (!contains(held_, s)) {
        held_.push_back(s);
    }
    // Auto-repeat comes as repeated make codes, as from the keyboard itself.
    send_key(*key, true);
}

void window_host::key_up(const SDL_KeyboardEvent& k) {
    SDL_Scancode s = k.keysym.scancode;
    if (contains(swallowed_, s)) {
        remove(swallowed_, s);
        return;
    }
    if (!contains(held_, s)) {
        return;
    }
    remove(held_, s);
    if (auto key = pc_key_at(s)) {
        send_key(*key, false);
    }
}

void window_host::release_held_keys() {
    for (SDL_Scancode s : held_) {
        if (auto key = pc_key_at(s)) {
            send_key(*key, false);
        }
    }
    held_.clear();
    swallowed_.clear();
}

void window_host::refresh_if_due() {
    uint64_t now = now_ns();
    if (now < next_refresh_ns_) {
        return;
    }
    next_refresh_ns_ = now + refresh_interval_ns_;
    if (pc::picture_changed() || snapshot_taken_) {
        take_picture();
    }
    if (redraw_) {
        draw();
        redraw_ = false;
    }
}

void window_host::take_picture() {
    snapshot_taken_ = false;
    pc::snapshot(shown_);
    redraw_ = true;
    if (shown_.width <= 0) {
        return;
    }
    std::array<uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto& c = shown_.palette[i];
        colours[i] = 0xff000000u | uint32_t{dac_to_8bit(c[0])} << 16 |
                     uint32_t{dac_to_8bit(c[1])} << 8 | dac_to_8bit(c[2]);
    }
    std::size_t count = static_cast<std::size_t>(shown_.width) * shown_.height;
    for (std::size_t i = 0; i < count; ++i) {
        argb_[i] = colours[shown_.pixels[i]];
    }
    SDL_Rect area{0, 0, shown_.width, shown_.height};
    SDL_UpdateTexture(picture_, &area, argb_.data(), shown_.width * 4);
}

void window_host::draw() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    int w = shown_.width, h = shown_.height;
    if (w > 0 && h > 0 && out_w > 0 && out_h > 0) {
        // 4:3 like a monitor, or square pixels; as large as fits, centred.
        double aspect = options_.aspect ? 4.0 / 3.0 : static_cast<double>(w) / h;
        int dst_w = out_w;
        int dst_h = static_cast<int>(std::lround(out_w / aspect));
        if (dst_h > out_h) {
            dst_h = out_h;
            dst_w = static_cast<int>(std::lround(out_h * aspect));
        }
        SDL_Rect source{0, 0, w, h};
        SDL_Rect target{(out_w - dst_w) / 2, (out_h - dst_h) / 2, dst_w, dst_h};
        // Sharp bilinear: blow the picture up by whole numbers with nearest
        // pixels, then bring it to the window's size smoothly, so pixels
        // stay square-edged and equal in size without blurring.
        int kx = std::clamp((dst_w + w - 1) / w, 1, max_prescale);
        int ky = std::clamp((dst_h + h - 1) / h, 1, max_prescale);
        bool exact = dst_w == w * kx && dst_h == h * ky;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        bool targets = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
        if (!exact && targets) {
            if (sharp_ == nullptr || sharp_width_ != w * kx || sharp_height_ != h * ky) {
                if (sharp_ != nullptr) {
                    SDL_DestroyTexture(sharp_);
                }
                sharp_width_ = w * kx;
                sharp_height_ = h * ky;
                sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, sharp_width_, sharp_height_);
                if (sharp_ != nullptr) {
                    SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
                }
            }
        }
        if (!exact && targets && sharp_ != nullptr) {
            SDL_SetRenderTarget(renderer_, sharp_);
            SDL_RenderCopy(renderer_, picture_, &source, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, sharp_, nullptr, &target);
        } else {
            SDL_RenderCopy(renderer_, picture_, &source, &target);
        }
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace

std::unique_ptr<session> open_window_host(session_config config, const window_options& window,
                                          std::string& error) {
    auto front = std::make_unique<window_host>(std::move(config), window);
    if (!front->open(error)) {
        return nullptr;
    }
    return front;
}

}  // namespace host
