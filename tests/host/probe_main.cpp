// A tiny program for the host tests: it shows frames in mode 13h and says
// which scan-code bytes reached its keyboard interrupt routine, so that a
// test can see exactly what the host sent. It ends after the frame in which
// Esc went down and then names the keys still held.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/video_mode.h"
#include "host/program.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

constexpr uint16_t keyboard_data = 0x60;
constexpr uint16_t keyboard_control = 0x61;
constexpr uint16_t dac_write_index = 0x3c8;
constexpr uint16_t dac_data = 0x3c9;
constexpr uint16_t pic_command = 0x20;
constexpr uint8_t end_of_interrupt = 0x20;
constexpr uint8_t keyboard_vector = 9;
constexpr uint8_t dos_service = 0x21;
constexpr uint8_t dos_set_vector = 0x25;
constexpr uint8_t dos_get_vector = 0x35;
constexpr uint8_t dos_read_without_echo = 0x08;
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
    outp(pic_command, end_of_interrupt);
}

bool file_here(const char* name) {
    std::FILE* f = std::fopen(name, "r");
    if (f != nullptr) {
        std::fclose(f);
    }
    return f != nullptr;
}

// With a file "ask" in its directory, the probe first reads a line from
// the console, as a start-up prompt does.
void answer_prompt() {
    if (!file_here("ask")) {
        return;
    }
    std::string line;
    for (;;) {
        cpu_regs regs;
        regs.ax = make_word(dos_read_without_echo, 0);
        int86(dos_service, &regs, &regs);
        char c = static_cast<char>(low_byte(regs.ax));
        if (c == '\r') {
            break;
        }
        line += c;
    }
    std::printf("typed: %s\n", line.c_str());
}

int probe_main() {
    answer_prompt();
    // With a file "deaf", Esc does not end the probe: only being killed does.
    bool deaf = file_here("deaf");
    // With a file "exit", it gives up after 20 frames with exit(3), as a
    // program that meets an error it cannot go on from.
    bool gives_up = file_here("exit");
    set_video_mode(video_mode_320x200x256);
    outp(dac_write_index, 1);
    outp(dac_data, 63);
    outp(dac_data, 0);
    outp(dac_data, 21);
    cpu_regs regs;
    regs.ax = make_word(dos_get_vector, keyboard_vector);
    int86(dos_service, &regs, &regs);
    far_ptr old_vector{regs.es, regs.bx};
    far_ptr routine = routine_address(key_routine);
    regs.ax = make_word(dos_set_vector, keyboard_vector);
    regs.ds = routine.segment;
    regs.dx = routine.offset;
    int86(dos_service, &regs, &regs);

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
            std::printf("key %02x\n", code);
            if (code == 0xe0) {
                prefix = true;
                continue;
            }
            std::size_t key = (code & 0x7fu) | (prefix ? 0x80u : 0u);
            down[key] = (code & 0x80) == 0;
            esc = esc || (code == 0x01 && !deaf);
            prefix = false;
        }
        poke_byte(far_add(frame, frames % 64000), 2);
        far_copy(video, frame, 64000);
        if (gives_up && frames == 20) {
            std::exit(3);
        }
        if (peek_dword(tick_counter) - start > give_up_ticks) {
            std::printf("gave up\n");
            break;
        }
    }
    regs.ax = make_word(dos_set_vector, keyboard_vector);
    regs.ds = old_vector.segment;
    regs.dx = old_vector.offset;
    int86(dos_service, &regs, &regs);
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

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"probe", probe_main});
}
