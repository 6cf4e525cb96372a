/*
 * Clears the screen in one of two ways: the fades rewrite DAC registers, while the dissolves and
 * wipes draw colour 0 into video memory and leave the DAC alone. The step fades keep no palette
 * copy; each pass reads back what the last one wrote. Only fade_in_palette works from a snapshot.
 */
#include "graphics/transitions.h"

#include <initializer_list>

#include "graphics/lines.h"
#include "graphics/palette_registers.h"
#include "graphics/pixels.h"
#include "graphics/retrace.h"
#include "input/clock.h"
#include "platform/random.h"

namespace {

constexpr uint32_t dissolve_pixels = 300001;
constexpr int32_t diagonal_steps = 100000;

using component_rule = uint8_t (*)(uint8_t);

// Small values drop straight to 0, so the subtraction cannot wrap. A full 63 reaches 6 after 19
// passes, then 3, then 0: 21 of the 30 passes.
uint8_t fade_out_step(uint8_t c) {
    return c > 5 ? static_cast<uint8_t>(c - 3) : 0;
}
uint8_t fade_black_step(uint8_t c) {
    return c > 4 ? static_cast<uint8_t>(c - 3) : 0;
}
// Even from 0 a component gets to 63 on the 16th pass: 60 after 15, then 64 is clamped.
uint8_t fade_white_step(uint8_t c) {
    uint8_t brighter = static_cast<uint8_t>(c + 4);
    return brighter > 63 ? 63 : brighter;
}

void apply(rgb_color& color, component_rule rule) {
    color.red = rule(color.red);
    color.green = rule(color.green);
    color.blue = rule(color.blue);
}

// Positions may repeat and some pixels may survive, as nothing records which are done; the plots
// average about 4.7 for each of the 64000 pixels.
void random_dots() {
    for (uint32_t i = 0; i < dissolve_pixels; ++i) {
        int16_t y = static_cast<int16_t>(random_next() % 200);
        int16_t x = static_cast<int16_t>(random_next() % 320);
        plot_pixel(x, y, 0);
    }
}

void fade_registers(int16_t first, component_rule rule) {
    for (uint32_t pass = 0; pass < 20; ++pass) {
        for (int16_t i = first; i <= 254; ++i) {
            rgb_color c;
            get_color(i, &c);
            apply(c, rule);
            set_color(i, &c);
        }
        wait_ticks(1);
    }
}

void wipe_columns() {
    for (int16_t k = 0; k < 160; k = static_cast<int16_t>(k + 2)) {
        wait_for_vertical_retrace();
        // Step k blackens a pair at each side: k = 0 takes 319, 0, 318 and 1, and k = 158 takes
        // 161, 158, 160 and 159, so the pairs meet with no gap.
        for (int x : {319 - k, k + 0, 318 - k, k + 1}) {
            draw_v_line(0, 199, static_cast<int16_t>(x), 0);
        }
    }
}

void wipe_rows() {
    for (int16_t k = 0; k < 100; k = static_cast<int16_t>(k + 2)) {
        wait_for_vertical_retrace();
        for (int y : {199 - k, k + 0, 198 - k, k + 1}) {
            draw_h_line(0, 319, static_cast<int16_t>(y), 0);
        }
    }
}

}  // namespace

void fade_out_palette() {
    for (int pass = 0; pass < 30; ++pass) {
        for (int16_t i = 1; i <= 254; ++i) {
            rgb_color c;
            get_color_masked(i, &c);
            apply(c, fade_out_step);
            set_color_masked(i, &c);
        }
        wait_ticks_short(2);
    }
}

void fade_in_palette(const palette* target, int16_t ticks) {
    rgb_color start[256];
    for (int16_t i = 0; i < 256; ++i) {
        get_color_masked(i, &start[i]);
    }
    // Each component moves by its share of the way at every step, so that
    // the last step lands on the target itself.
    auto between = [](uint8_t from, uint8_t to, int32_t step, int32_t of) {
        // Multiplying before dividing keeps the fraction: 10 to 63 in 4 steps gives 23, 36, 49,
        // 63. Working from the start value stops rounding errors adding up.
        return static_cast<uint8_t>(from + (to - from) * step / of);
    };
    // At least one step, which avoids dividing by zero and lands directly on the target.
    const int32_t steps = ticks > 0 ? ticks : 1;
    for (int32_t step = 1; step <= steps; ++step) {
        if (ticks > 0) {
            wait_ticks(1);
        }
        for (int16_t i = 0; i < 256; ++i) {
            const rgb_color& from = start[i];
            const rgb_color& to = target->colors[i];
            rgb_color c{between(from.red, to.red, step, steps),
                        between(from.green, to.green, step, steps),
                        between(from.blue, to.blue, step, steps)};
            set_color_masked(i, &c);
        }
    }
}

void dissolve_screen() {
    random_dots();
}

void diagonal_dissolve_screen() {
    int16_t x = static_cast<int16_t>(random_next() % 320);
    int16_t y = static_cast<int16_t>(random_next() % 200);
    for (int32_t step = 0; step < diagonal_steps; ++step) {
        x = static_cast<int16_t>(x + 17);
        y = static_cast<int16_t>(y + 13);
        if (x > 319) {
            // Taking off 319, not 320, turns 320 into 1, so x cycles through 1 to 319 and y
            // likewise through 1 to 199. These lengths share no factor, so the walk visits all
            // 63481 pairs before repeating, well within its 100000 steps.
            x = static_cast<int16_t>(x - 319);
        }
        if (y > 199) {
            y = static_cast<int16_t>(y - 199);
        }
        plot_pixel(x, y, 0);
    }
}

void screen_transition(int16_t kind) {
    switch (static_cast<uint16_t>(kind)) {
        case transition_fade_black:
            fade_registers(1, fade_black_step);
            break;
        case transition_fade_white:
            fade_registers(0, fade_white_step);
            break;
        case transition_wipe_columns:
            wipe_columns();
            break;
        case transition_wipe_rows:
            wipe_rows();
            break;
        case transition_random_dots:
            random_dots();
            break;
        default:
            break;  // transition_none and every unknown kind
    }
}
