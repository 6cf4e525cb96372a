#include "graphics/video_mode.h"

#include "platform/interrupts.h"

namespace {
constexpr uint8_t video_service = 0x10;
}

void set_video_mode(int16_t mode) {
    cpu_regs regs;
    regs.ax = make_word(0x00, low_byte(static_cast<uint16_t>(mode)));
    int86(video_service, &regs, &regs);
}
