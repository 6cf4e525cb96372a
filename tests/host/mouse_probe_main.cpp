// A tiny program for the host tests: it shows frames in mode 13h with the
// mouse driver's cursor on, and says where the mouse is and which buttons
// are down whenever that changes, so that a test can see what the host
// made of the pointer. Esc ends it.

#include <cstdio>

#include "graphics/video_mode.h"
#include "host/program.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/memory.h"

namespace {

constexpr far_ptr video{0xa000, 0};
constexpr far_ptr tick_counter{0x0040, 0x006c};
constexpr uint8_t esc = 27;
// Long enough for any test, short enough that a lost key never hangs one.
constexpr uint32_t give_up_ticks = 20 * 18;

int mouse_probe_main() {
    set_video_mode(video_mode_320x200x256);
    int16_t x = 0, y = 0, buttons = 0;
    int16_t status = mouse_command(mouse_reset, &x, &y, &buttons);
    std::printf("driver %d buttons %d\n", status, buttons);
    mouse_command(mouse_show, &x, &y, &buttons);
    far_ptr frame = far_alloc(64000);
    far_fill(frame, 1, 64000);
    int16_t last_x = -1, last_y = -1, last_buttons = -1;
    uint32_t start = peek_dword(tick_counter);
    for (;;) {
        // The cursor stays shown: the driver keeps it on top of each frame.
        far_copy(video, frame, 64000);
        mouse_command(mouse_position, &x, &y, &buttons);
        if (x != last_x || y != last_y || buttons != last_buttons) {
            std::printf("mouse %d %d %d\n", x, y, buttons);
            last_x = x;
            last_y = y;
            last_buttons = buttons;
        }
        if (get_bios_key() == esc) {
            break;
        }
        if (peek_dword(tick_counter) - start > give_up_ticks) {
            std::printf("gave up\n");
            break;
        }
    }
    set_video_mode(video_mode_text_80x25);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"mouse_probe", mouse_probe_main});
}
