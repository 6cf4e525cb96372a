/*
 * Animates the screen by sampling and overpainting it in place, so each step changes what later
 * ones may sample. melt_screen sets up a record for each column pair and then runs the passes;
 * melt_column_pass counts them and moves its pair when the count equals its speed.
 */
#include "graphics/melt.h"

#include <initializer_list>

#include "graphics/pixels.h"
#include "platform/random.h"

namespace {

constexpr int16_t slow_down_every = 500;

}  // namespace

void melt_column_pass(melt_column* column, int16_t j) {
    column->counter = static_cast<int16_t>(column->counter + 1);
    if (column->counter != column->speed) {
        return;
    }
    column->counter = 0;
    int16_t y = column->y;
    column->color = get_pixel(j, static_cast<int16_t>(y + 4));
    if (y >= melt_bottom) {
        return;
    }
    for (int16_t x : {static_cast<int16_t>(2 * j), static_cast<int16_t>(2 * j + 1)}) {
        plot_pixel(x, y, 0);
        for (int16_t line = 1; line <= 3; ++line) {
            plot_pixel(x, static_cast<int16_t>(y + line), column->color);
        }
    }
    column->y = static_cast<int16_t>(y + 1);
}

void melt_screen() {
    melt_column columns[melt_columns];
    for (int16_t j = 0; j < melt_columns; ++j) {
        melt_column& c = columns[j];
        c.color = get_pixel(j, 0);
        c.speed = static_cast<int16_t>(random_next() % 9 + 3);
        c.y = 0;
        c.counter = 0;
        for (int16_t x : {static_cast<int16_t>(2 * j), static_cast<int16_t>(2 * j + 1)}) {
            for (int16_t line = 0; line < 3; ++line) {
                plot_pixel(x, line, c.color);
            }
        }
    }
    for (int16_t pass = 1; pass <= melt_passes; ++pass) {
        for (int16_t j = 0; j < melt_columns; ++j) {
            melt_column_pass(&columns[j], j);
        }
        if (pass % slow_down_every == 0) {
            for (melt_column& c : columns) {
                // Counters are not reset here. A column of speed 3 holds counter 2 after pass 500;
                // its speed becomes 2, the next pass counts 3, and it stays where it is.
                c.speed = static_cast<int16_t>(c.speed - 1);
            }
        }
    }
}
