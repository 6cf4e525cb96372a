// How long a key takes to show in a window's picture: presses KEY with
// `xdotool keydown`, grabs the window until its picture differs from the
// one before, releases the key and lets the picture settle; PRESSES times.
// What moves by itself (orbit's stars) is learnt first, as the colours of
// the pixels that change while no key is down; a change counts only where a
// pixel takes or loses another colour (the raven turning). Prints each press's time from xdotool's
// exit (the key was sent before it exits) and from its start, in milliseconds, then the medians.
// Usage: x_key_picture WINDOW-ID KEY PRESSES (DISPLAY from the environment).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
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

bool xdotool(const char* action, const char* key) {
    pid_t pid = fork();
    if (pid == 0) {
        execlp("xdotool", "xdotool", action, key, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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
    window_grabber window(display, std::strtoul(argv[1], nullptr, 0));
    const char* key = argv[2];
    int presses = std::atoi(argv[3]);
    std::vector<double> from_exit, from_start;
    constexpr double give_up_ms = 2000;
    window.learn_motion(500);
    for (int i = 0; i < presses; ++i) {
        usleep(200'000);  // the last release has gone in and shown
        std::vector<uint32_t> before = window.grab();
        if (before.empty()) {
            std::fprintf(stderr, "x_key_picture: the window cannot be read\n");
            return 1;
        }
        auto start = clock_type::now();
        if (!xdotool("keydown", key)) {
            std::fprintf(stderr, "x_key_picture: xdotool keydown %s failed\n", key);
            return 1;
        }
        auto sent = clock_type::now();
        while (!window.changed(before, window.grab()) &&
               ms_between(sent, clock_type::now()) < give_up_ms) {
        }
        auto changed = clock_type::now();
        xdotool("keyup", key);
        if (ms_between(sent, changed) >= give_up_ms) {
            std::printf("press %d: no change in %.0f ms\n", i + 1, give_up_ms);
            from_exit.push_back(give_up_ms);
            from_start.push_back(give_up_ms);
            continue;
        }
        from_exit.push_back(ms_between(sent, changed));
        from_start.push_back(ms_between(start, changed));
        std::printf("press %d: %.1f ms after xdotool's exit, %.1f ms after its start\n", i + 1,
                    from_exit.back(), from_start.back());
        std::fflush(stdout);
    }
    std::printf("median: %.1f ms after xdotool's exit, %.1f ms after its start\n",
                median(from_exit), median(from_start));
    XCloseDisplay(display);
    return 0;
}
