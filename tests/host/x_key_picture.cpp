// How long a key takes to show in a window's picture: presses KEY through
// the X server's XTEST extension (waiting with XSync until the server has
// taken it), grabs the window until its picture differs from the one before,
// releases the key and lets the picture settle; PRESSES times. What moves by
// itself (orbit's stars) is learnt first, as the colours of the pixels that
// change while no key is down, and masked; a change counts only where a pixel
// takes or loses another colour (the raven turning). Prints each press's time
// in milliseconds, then the median and the quartiles.
// Usage: x_key_picture WINDOW-ID KEY PRESSES (DISPLAY from the environment).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

double ms_between(clock_type::time_point a, clock_type::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

class window_grabber {
  public:
    window_grabber(Display* display, Window window) : display_(display), window_(window) {}

    // The window's pixels now; empty when it cannot be read.
    std::vector<uint32_t> grab() {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window_, &attributes)) {
            return {};
        }
        XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return {};
        }
        std::vector<uint32_t> pixels;
        if (image->bits_per_pixel == 32) {
            // Row by row, the common case (a 24-bit screen), fast enough to
            // grab many times a frame.
            pixels.resize(static_cast<std::size_t>(image->width) * image->height);
            for (int y = 0; y < image->height; ++y) {
                std::memcpy(pixels.data() + static_cast<std::size_t>(y) * image->width,
                            image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                            static_cast<std::size_t>(image->width) * 4);
            }
        } else {
            for (int y = 0; y < image->height; ++y) {
                for (int x = 0; x < image->width; ++x) {
                    pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
                }
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    // Learns the colours of what moves by itself over `ms`.
    void learn_motion(double ms) {
        std::vector<uint32_t> last = grab();
        auto start = clock_type::now();
        while (ms_between(start, clock_type::now()) < ms) {
            usleep(2'000);
            std::vector<uint32_t> now = grab();
            for (std::size_t i = 0; i < now.size() && i < last.size(); ++i) {
                if (now[i] != last[i]) {
                    moving_.insert(now[i]);
                    moving_.insert(last[i]);
                }
            }
            last = std::move(now);
        }
    }

    // Whether `now` differs from `before` by more than what moves by itself.
    bool changed(const std::vector<uint32_t>& before, const std::vector<uint32_t>& now) const {
        constexpr int enough_pixels = 8;
        int count = 0;
        for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) {
            if (now[i] != before[i] && (!moving_.count(now[i]) || !moving_.count(before[i]))) {
                ++count;
            }
        }
        return count >= enough_pixels || now.size() != before.size();
    }

  private:
    Display* display_;
    Window window_;
    std::set<uint32_t> moving_;
};

// The key goes down or up as from the keyboard; back once the server has
// taken it.
void send_key(Display* display, KeyCode key, bool down) {
    XTestFakeKeyEvent(display, key, down ? True : False, CurrentTime);
    XSync(display, False);
}

// The value a share `q` of the way through the sorted `values`, between
// neighbours.
double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    double at = q * static_cast<double>(values.size() - 1);
    auto below = static_cast<std::size_t>(at);
    std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[3]) <= 0) {
        std::fprintf(stderr, "usage: x_key_picture WINDOW-ID KEY PRESSES\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_key_picture: no X server\n");
        return 1;
    }
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "x_key_picture: the X server has no XTEST extension\n");
        return 1;
    }
    KeySym symbol = XStringToKeysym(argv[2]);
    KeyCode key = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (key == 0) {
        std::fprintf(stderr, "x_key_picture: no key %s on this keyboard\n", argv[2]);
        return 2;
    }
    window_grabber window(display, std::strtoul(argv[1], nullptr, 0));
    int presses = std::atoi(argv[3]);
    std::vector<double> times;
    constexpr double give_up_ms = 2000;
    window.learn_motion(500);
    for (int i = 0; i < presses; ++i) {
        usleep(200'000);  // the last release has gone in and shown
        std::vector<uint32_t> before = window.grab();
        if (before.empty()) {
            std::fprintf(stderr, "x_key_picture: the window cannot be read\n");
            return 1;
        }
        send_key(display, key, true);
        auto sent = clock_type::now();
        while (!window.changed(before, window.grab()) &&
               ms_between(sent, clock_type::now()) < give_up_ms) {
        }
        auto changed = clock_type::now();
        send_key(display, key, false);
        times.push_back(std::min(ms_between(sent, changed), give_up_ms));
        if (times.back() >= give_up_ms) {
            std::printf("press %d: no change in %.0f ms\n", i + 1, give_up_ms);
        } else {
            std::printf("press %d: %.1f ms\n", i + 1, times.back());
        }
        std::fflush(stdout);
    }
    std::printf("median: %.1f ms (quartiles %.1f to %.1f ms) over %d presses\n",
                quantile(times, 0.5), quantile(times, 0.25), quantile(times, 0.75), presses);
    XCloseDisplay(display);
    return 0;
}
