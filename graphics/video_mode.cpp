/*
 * Sets the display mode through the video BIOS interrupt.
 */
#include "graphics/video_mode.h"

#include "platform/interrupts.h"
#include "platform/pc_map.h"

void set_video_mode(int16_t mode) {
    cpu_regs regs;
    // AH = 0 selects the set-mode function; AL carries the mode.
    regs.ax = make_word(0x00, low_byte(static_cast<uint16_t>(mode)));
    int86(video_vector, &regs, &regs);
}
