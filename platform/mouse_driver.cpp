// The mouse driver behind interrupt 33h. The host reports what the mouse
// does (motion in mickeys or a position, and the buttons held); programs ask
// through int 33h; a button pressed and released between two of a
// program's reads still shows down in the next position read, and the
// press and release counters count both. Positions are in the driver's virtual screen for mode
// 13h, 0..639 across and 0..199 down, so a screen pixel is two units wide.
// The driver counts 8 mickeys per 8 units across and 16 per 8 down, scaled
// by the sensitivity of function 1Ah, and doubles motion faster than the
// double-speed threshold. While shown, the cursor is drawn into video memory
// in the 256-colour chained mode, over a saved copy of what lay beneath, as
// a DOS driver does; a program hides it before drawing under it. The driver
// notes which of its pixels the program wrote over since, and taking the
// cursor away restores only the others. A whole new frame written while it
// is shown does not bury it: the driver draws it again on top, keeping what
// the frame put beneath. A mode set takes it off the old screen and puts it
// on the new one.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/device.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "platform/pc_map.h"
#include "platform/vga.h"

namespace pc {
namespace {

constexpr uint16_t fn_reset = 0x00;
constexpr uint16_t fn_show_cursor = 0x01;
constexpr uint16_t fn_hide_cursor = 0x02;
constexpr uint16_t fn_position = 0x03;
constexpr uint16_t fn_press_info = 0x05;
constexpr uint16_t fn_release_info = 0x06;
constexpr uint16_t fn_motion = 0x0b;
constexpr uint16_t fn_set_sensitivity = 0x1a;
constexpr uint16_t fn_get_sensitivity = 0x1b;

constexpr uint16_t driver_installed = 0xffff;
constexpr int range_x = 640;
constexpr int range_y = 200;
constexpr uint16_t default_sensitivity = 50;
constexpr uint16_t max_sensitivity = 100;
// Mickeys per second above which motion counts double, at threshold 50.
constexpr double default_double_speed = 64.0;

// The arrow: 'o' is drawn in colour 0 (its outline), '#' in colour 15, '.'
// leaves the screen as it is. The hot spot is the tip at the top left.
constexpr int cursor_width = 10;
constexpr int cursor_height = 16;
constexpr std::array<const char*, cursor_height> cursor_shape = {
    "o.........", "oo........", "o#o.......", "o##o......", "o###o.....", "o####o....",
    "o#####o...", "o######o..", "o#######o.", "o####ooooo", "o##o#o....", "o#o.o#o...",
    "oo..o#o...", "o....o#o..", ".....o#o..", "......oo..",
};
constexpr uint8_t cursor_outline = 0;
constexpr uint8_t cursor_body = 15;

struct mouse_state {
    int buttons_fitted = 0;
    double x = range_x / 2;
    double y = range_y / 2;
    uint8_t buttons = 0;
    // Buttons pressed since the last position read, which reports them down
    // even when they are up again: a click between two reads is seen.
    uint8_t unreported = 0;
    // Presses and releases of each button since the last read of them, and
    // where the last of each happened.
    std::array<uint16_t, 3> presses{};
    std::array<uint16_t, 3> releases{};
    std::array<std::array<uint16_t, 2>, 3> press_at{};
    std::array<std::array<uint16_t, 2>, 3> release_at{};
    int32_t motion_x = 0;
    int32_t motion_y = 0;
    int cursor_level = -1;  // shown while 0
    uint16_t speed_x = default_sensitivity;
    uint16_t speed_y = default_sensitivity;
    uint16_t double_threshold = default_sensitivity;
    uint64_t last_motion_ns = 0;
    uint64_t last_read_ns = 0;  // host time of the program's last look at the mouse
    bool drawn = false;         // the cursor is in video memory over `under`
    int drawn_column = 0;
    int drawn_row = 0;
    std::array<uint8_t, cursor_width * cursor_height> under{};
    // The cursor's pixels the program has written over since it was drawn.
    std::array<bool, cursor_width * cursor_height> covered{};
};

mouse_state mouse;

uint8_t cursor_colour(char c) {
    return c == 'o' ? cursor_outline : cursor_body;
}

int column() {
    return static_cast<int>(mouse.x) / 2;
}
int row() {
    return static_cast<int>(mouse.y);
}

bool cursor_can_show() {
    return !vga().text_mode && vga_chain4();
}

// Visit the cursor's pixels that fall on the 320 x 200 screen.
template <typename Fn>
void for_each_cursor_pixel(int left, int top, Fn&& fn) {
    for (int r = 0; r < cursor_height; ++r) {
        for (int c = 0; c < cursor_width; ++c) {
            int x = left + c;
            int y = top + r;
            if (cursor_shape[r][c] != '.' && x >= 0 && x < 320 && y >= 0 && y < 200) {
                fn(static_cast<uint32_t>(y * 320 + x), r * cursor_width + c, cursor_shape[r][c]);
            }
        }
    }
}

void erase_cursor() {
    if (!mouse.drawn) {
        return;
    }
    mouse.drawn = false;
    if (!cursor_can_show()) {
        return;  // the mode changed under it; nothing of ours is on screen
    }
    // Only pixels that still show the cursor get their old value back: what
    // the program drew over it since (a new frame, a cleared screen) stays.
    vga_state& v = vga();
    for_each_cursor_pixel(mouse.drawn_column, mouse.drawn_row, [&](uint32_t at, int cell, char) {
        if (!mouse.covered[static_cast<std::size_t>(cell)]) {
            v.vram[at] = mouse.under[static_cast<std::size_t>(cell)];
        }
    });
    picture_moved();
}

void draw_cursor() {
    if (mouse.drawn || mouse.cursor_level < 0 || !cursor_can_show()) {
        return;
    }
    vga_state& v = vga();
    mouse.drawn_column = column();
    mouse.drawn_row = row();
    mouse.covered.fill(false);
    for_each_cursor_pixel(mouse.drawn_column, mouse.drawn_row, [&](uint32_t at, int cell, char c) {
        mouse.under[cell] = v.vram[at];
        v.vram[at] = cursor_colour(c);
    });
    mouse.drawn = true;
    picture_moved();
}

void redraw_over_frame() {
    if (!mouse.drawn || mouse.cursor_level < 0 || !cursor_can_show()) {
        return;
    }
    vga_state& v = vga();
    bool buried = false;
    for_each_cursor_pixel(mouse.drawn_column, mouse.drawn_row, [&](uint32_t at, int cell, char c) {
        // A pixel the program wrote over is the frame's.
        auto i = static_cast<std::size_t>(cell);
        if (mouse.covered[i]) {
            mouse.covered[i] = false;
            mouse.under[i] = v.vram[at];
            v.vram[at] = cursor_colour(c);
            buried = true;
        }
    });
    if (buried) {
        picture_moved();
    }
}

void cursor_moved() {
    if (mouse.drawn && (column() != mouse.drawn_column || row() != mouse.drawn_row)) {
        erase_cursor();
    }
    draw_cursor();
}

void add_motion(int32_t& counter, int32_t mickeys) {
    counter = std::clamp(counter + mickeys, int32_t{-32768}, int32_t{32767});
}

void reset_driver() {
    erase_cursor();
    mouse_state fresh;
    fresh.buttons_fitted = mouse.buttons_fitted;
    fresh.buttons = mouse.buttons;
    fresh.last_motion_ns = mouse.last_motion_ns;
    fresh.last_read_ns = mouse.last_read_ns;
    mouse = fresh;
}

uint16_t as_register(int32_t value) {
    return static_cast<uint16_t>(value & 0xffff);
}

void mouse_service(cpu_regs& regs) {
    note_read(read_mouse);
    switch (regs.ax) {
        case fn_reset:
            reset_driver();
            regs.ax = driver_installed;
            regs.bx = static_cast<uint16_t>(mouse.buttons_fitted);
            break;
        case fn_show_cursor:
            if (mouse.cursor_level < 0) {
                mouse.cursor_level += 1;
            }
            draw_cursor();
            break;
        case fn_hide_cursor:
            mouse.cursor_level -= 1;
            erase_cursor();
            break;
        case fn_position:
            mouse.last_read_ns = clock_ns();
            regs.bx = mouse.buttons | mouse.unreported;
            mouse.unreported = 0;
            regs.cx = static_cast<uint16_t>(mouse.x);
            regs.dx = static_cast<uint16_t>(mouse.y);
            break;
        case fn_press_info:
        case fn_release_info: {
            mouse.last_read_ns = clock_ns();
            bool press = regs.ax == fn_press_info;
            regs.ax = mouse.buttons;
            if (regs.bx >= mouse.buttons_fitted) {
                regs.bx = 0;  // no such button: no presses, no releases
                break;
            }
            std::size_t b = regs.bx;
            auto& count = press ? mouse.presses[b] : mouse.releases[b];
            const auto& at = press ? mouse.press_at[b] : mouse.release_at[b];
            regs.bx = count;
            regs.cx = at[0];
            regs.dx = at[1];
            count = 0;
            break;
        }
        case fn_motion:
            mouse.last_read_ns = clock_ns();
            regs.cx = as_register(mouse.motion_x);
            regs.dx = as_register(mouse.motion_y);
            mouse.motion_x = 0;
            mouse.motion_y = 0;
            break;
        case fn_set_sensitivity:
            mouse.speed_x = std::min(regs.bx, max_sensitivity);
            mouse.speed_y = std::min(regs.cx, max_sensitivity);
            mouse.double_threshold = std::min(regs.dx, max_sensitivity);
            break;
        case fn_get_sensitivity:
            regs.bx = mouse.speed_x;
            regs.cx = mouse.speed_y;
            regs.dx = mouse.double_threshold;
            break;
        default:
            break;  // functions this driver lacks leave the registers alone
    }
}

void noop_routine() {}

}  // namespace

void install_mouse_driver() {
    mouse = mouse_state{};
    mouse_attach(3);
}

void mouse_attach(int buttons) {
    erase_cursor();
    mouse.buttons_fitted = std::clamp(buttons, 0, 3);
    mouse.buttons &= static_cast<uint8_t>((1u << mouse.buttons_fitted) - 1);
    mouse.unreported &= static_cast<uint8_t>((1u << mouse.buttons_fitted) - 1);
    if (mouse.buttons_fitted == 0) {
        register_service(mouse_vector, nullptr);
        set_vector(mouse_vector, far_null);
        return;
    }
    register_service(mouse_vector, mouse_service);
    set_vector(mouse_vector, bios_routine_address(noop_routine));
}

void mouse_moved(int dx, int dy) {
    if (mouse.buttons_fitted == 0) {
        return;
    }
    add_motion(mouse.motion_x, dx);
    add_motion(mouse.motion_y, dy);
    uint64_t now = clock_ns();
    double seconds = static_cast<double>(now - mouse.last_motion_ns) / 1e9;
    mouse.last_motion_ns = now;
    double mickeys_per_second = seconds > 0 ? (std::abs(dx) + std::abs(dy)) / seconds : 0;
    double threshold = default_double_speed * mouse.double_threshold / default_sensitivity;
    double factor = mickeys_per_second > threshold ? 2.0 : 1.0;
    // 8 mickeys per 8 units across, 16 per 8 down.
    mouse.x += dx * factor * mouse.speed_x / default_sensitivity;
    mouse.y += dy * factor * mouse.speed_y / default_sensitivity / 2.0;
    mouse.x = std::clamp(mouse.x, 0.0, range_x - 1.0);
    mouse.y = std::clamp(mouse.y, 0.0, range_y - 1.0);
    cursor_moved();
}

void mouse_position_absolute(int x, int y) {
    if (mouse.buttons_fitted == 0) {
        return;
    }
    x = std::clamp(x, 0, range_x - 1);
    y = std::clamp(y, 0, range_y - 1);
    add_motion(mouse.motion_x, x - static_cast<int>(mouse.x));
    add_motion(mouse.motion_y, 2 * (y - static_cast<int>(mouse.y)));
    mouse.x = x;
    mouse.y = y;
    cursor_moved();
}

void mouse_cursor_over_frame() {
    redraw_over_frame();
}

void mouse_video_written(uint32_t first, uint32_t bytes) {
    if (!mouse.drawn) {
        return;
    }
    uint32_t end = first + bytes;
    auto top = static_cast<uint32_t>(mouse.drawn_row * 320 + mouse.drawn_column);
    auto bottom = static_cast<uint32_t>((mouse.drawn_row + cursor_height) * 320);
    if (end <= top || first >= bottom) {
        return;
    }
    for_each_cursor_pixel(mouse.drawn_column, mouse.drawn_row, [&](uint32_t at, int cell, char) {
        if (at >= first && at < end) {
            mouse.covered[static_cast<std::size_t>(cell)] = true;
        }
    });
}

void mouse_before_mode_set() {
    erase_cursor();
}

void mouse_after_mode_set() {
    draw_cursor();
}

bool mouse_cursor_shown() {
    return mouse.buttons_fitted > 0 && mouse.cursor_level >= 0;
}

uint64_t mouse_last_read_ns() {
    return mouse.last_read_ns;
}

void mouse_buttons(uint8_t held) {
    held = static_cast<uint8_t>(held & ((1u << mouse.buttons_fitted) - 1));
    std::array<uint16_t, 2> here{static_cast<uint16_t>(mouse.x), static_cast<uint16_t>(mouse.y)};
    for (std::size_t b = 0; b < mouse.presses.size(); ++b) {
        auto bit = static_cast<uint8_t>(1u << b);
        if ((held & bit) && !(mouse.buttons & bit)) {
            mouse.presses[b] = static_cast<uint16_t>(mouse.presses[b] + 1);
            mouse.press_at[b] = here;
            mouse.unreported |= bit;
        } else if (!(held & bit) && (mouse.buttons & bit)) {
            mouse.releases[b] = static_cast<uint16_t>(mouse.releases[b] + 1);
            mouse.release_at[b] = here;
        }
    }
    mouse.buttons = held;
}

}  // namespace pc
