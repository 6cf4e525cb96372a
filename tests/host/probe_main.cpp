// A tiny program for the host tests: it shows frames in mode 13h and says
// which scan-code bytes reached its keyboard interrupt routine, so that a
// test can see exactly what the host sent. It ends after the frame in which
// Esc went down and then names the keys still held.

#include <cstdio>
#include <vector>

#include "graphics/video_mode.h"
#include "host/program.h"
#include "platform/device.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

constexpr uint16_t keyboard_data = 0x60;
constexpr uint16_t keyboard_control = 0x61;
constexpr uint16_t dac_write_index = 0x3c8;
constexpr uint16_t dac_data = 0x3c9;
constexpr uint8_t keyboard_vector = 9;
constexpr far_ptr video{0xa000, 0};
constexpr far_ptr tick_counter{0x0040, 0x006c};
// Long enough for any test, short enough that a lost key never hangs one.
constexpr uint32_t give_up_ticks = 20 * 18;

uint8_t received[256];
volatile uint8_t received_count = 0;

void key_routine() {
    uint8_t code = inp(keyboard_data);
    received[received_count] = code;
    received_count = static_cast<uint8_t>(received_count + 1);
    uint8_t control = inp(keyboard_control);
    outp(keyboard_control, static_cast<uint8_t>(control | 0x80));
    outp(keyboard_control, control);
    pc::end_of_interrupt();
}

int probe_main() {
    set_video_mode(video_mode_320x200x256);
    outp(dac_write_index, 1);
    outp(dac_data, 63);
    outp(dac_data, 0);
    outp(dac_data, 21);
    far_ptr old_vector = pc::get_vector(keyboard_vector);
    pc::set_vector(keyboard_vector, routine_address(key_routine));
    pc::front_end().keyboard_taken();

    far_ptr frame = far_alloc(64000);
    far_fill(frame, 1, 64000);
    std::vector<bool> down(256, false);
    uint8_t seen = 0;
    bool prefix = false;
    bool esc = false;
    uint32_t frames = 0;
    uint32_t start = peek_dword(tick_counter);
    while (!esc) {
        ++frames;
        while (seen != received_count) {
            uint8_t code = received[seen++];
            std::printf("key %02x\n", code); fprintf(stderr, "%u %02x\n", frames, code);
            if (code == 0xe0) {
                prefix = true;
                continue;
            }
            std::size_t key = (code & 0x7fu) | (prefix ? 0x80u : 0u);
            down[key] = (code & 0x80) == 0;
            esc = esc || code == 0x01;
            prefix = false;
        }
        poke_byte(far_add(frame, frames % 64000), 2);
        far_copy(video, frame, 64000);
        if (peek_dword(tick_counter) - start > give_up_ticks) {
            std::printf("gave up\n");
            break;
        }
    }
    pc::set_vector(keyboard_vector, old_vector);
    set_video_mode(video_mode_text_80x25);
    std::printf("held:");
    for (std::size_t key = 0; key < down.size(); ++key) {
        if (down[key]) {
            std::printf(" %s%02zx", key & 0x80 ? "e0" : "", key & 0x7f);
        }
    }
    std::printf("\nframes %u\n", frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return host::run_program(argc, argv, {"probe", probe_main}); }
