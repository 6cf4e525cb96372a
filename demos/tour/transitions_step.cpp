// Every screen transition in turn: the picture with the effect's name for
// a second, the effect, its result for half a second, then the colours
// back for the next.
#include <cstdio>

#include "demos/tour/tour.h"
#include "graphics/block_move.h"
#include "graphics/frame.h"
#include "graphics/melt.h"
#include "graphics/transitions.h"

namespace {

constexpr int16_t name_frames = 70;
constexpr int16_t result_frames = 35;

void fade_black() {
    screen_transition(transition_fade_black);
}
void fade_white() {
    screen_transition(transition_fade_white);
}
void wipe_columns() {
    screen_transition(transition_wipe_columns);
}
void wipe_rows() {
    screen_transition(transition_wipe_rows);
}
void random_dots() {
    screen_transition(transition_random_dots);
}

struct effect {
    const char* name;
    void (*run)();
};

constexpr effect effects[] = {
    {"fade_out_palette", fade_out_palette},
    {"dissolve_screen", dissolve_screen},
    {"melt_screen", melt_screen},
    {"diagonal_dissolve_screen", diagonal_dissolve_screen},
    {"transition_fade_black", fade_black},
    {"transition_fade_white", fade_white},
    {"transition_wipe_columns", wipe_columns},
    {"transition_wipe_rows", wipe_rows},
    {"transition_random_dots", random_dots},
};
constexpr int16_t effect_count = sizeof effects / sizeof effects[0];

// Shows the double buffer for `frames` frames; a key ends the step early.
int16_t hold(int16_t frames) {
    for (int16_t i = 0; i < frames; ++i) {
        int16_t key = tour_show_frame();
        if (key != tour_no_key) {
            return key;
        }
    }
    return tour_no_key;
}

}  // namespace

int16_t tour_transitions_step(const tour_assets* assets) {
    for (int16_t i = 0; i < effect_count; ++i) {
        char title[40];
        std::snprintf(title, sizeof title, "TRANSITION %d OF %d", i + 1, effect_count);
        const char* lines[] = {title, effects[i].name};
        tour_backdrop(assets, lines, 2);
        int16_t key = hold(name_frames);
        if (key != tour_no_key) {
            return key;
        }
        effects[i].run();
        // What the effect left on the screen, shown on.
        copy_words(double_buffer, video_buffer, 32000);
        key = hold(result_frames);
        write_palette(0, 255, &assets->colors);
        if (key != tour_no_key) {
            return key;
        }
    }
    const char* lines[] = {"TRANSITIONS", "That was all nine."};
    tour_backdrop(assets, lines, 2);
    for (;;) {
        int16_t key = tour_show_frame();
        if (key != tour_no_key) {
            return key;
        }
    }
}
