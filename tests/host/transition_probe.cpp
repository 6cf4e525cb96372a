/*
 * Builds each frame in a far buffer, copies it to video memory and waits a tick, so the clock sets
 * the pace of the animation. Clock readings around the two parts give the durations, printed once
 * text mode is back.
 */
#include "tests/host/transition_probe.h"

#include <cstdint>
#include <cstdio>

#include "graphics/palette_registers.h"
#include "graphics/transitions.h"
#include "graphics/video_mode.h"
#include "input/clock.h"
#include "platform/memory.h"

namespace {

constexpr far_ptr video{0xa000, 0};
constexpr uint8_t block_colour = 254;

bool file_here(const char* name) {
    std::FILE* f = std::fopen(name, "r");
    if (f != nullptr) {
        std::fclose(f);
    }
    return f != nullptr;
}

void draw(far_ptr frame, int step) {
    for (uint16_t y = 0; y < 200; ++y) {
        for (uint16_t x = 0; x < 320; ++x) {
            bool block = y >= 90 && y < 110 && x >= 20 * step && x < 20 * step + 20;
            // The background runs from 1 to 64 (1 + 39 + 24 in the bottom-right corner), so it
            // never takes the block's colour.
            auto colour = static_cast<uint8_t>(block ? block_colour : 1 + (x / 8 + y / 8) % 200);
            poke_byte(far_add(frame, static_cast<uint16_t>(y * 320 + x)), colour);
        }
    }
}

}  // namespace

int transition_probe_main() {
    bool wipe = file_here("wipe");
    set_video_mode(video_mode_320x200x256);
    for (int16_t i = 0; i < 256; ++i) {
        rgb_color c{static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i / 4) % 64),
                    static_cast<uint8_t>(63 - i % 64)};
        set_color(i, &c);
    }
    far_ptr frame = far_alloc(64000);
    uint32_t start = get_clock_ticks();
    for (int step = 0; step < transition_probe_steps; ++step) {
        draw(frame, step);
        far_copy(video, frame, 64000);
        wait_ticks(1);
    }
    uint32_t moved = get_clock_ticks();
    screen_transition(wipe ? transition_wipe_rows : transition_fade_black);
    // Read before the hold, so the ticks printed for the transition leave the hold out.
    uint32_t ended = get_clock_ticks();
    // What the transition left stays on the screen a moment.
    wait_ticks(transition_probe_hold);
    set_video_mode(video_mode_text_80x25);
    std::printf("\nanimation %u ticks, %s %u ticks", moved - start, wipe ? "wipe" : "fade",
                ended - moved);
    return 0;
}
