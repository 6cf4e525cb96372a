#pragma once
// The melt: the picture slides down the screen in columns two pixels wide,
// each at its own speed, the left half of the picture stretched across the
// screen as it goes.

#include <cstdint>

// One pair of screen columns 2j and 2j + 1.
struct melt_column {
    int16_t y;        // the column's current top line
    int16_t color;    // the colour it last sampled
    int16_t speed;    // passes per step
    int16_t counter;  // passes since the last step
};

constexpr int16_t melt_columns = 160;  // column pairs across the screen
constexpr int16_t melt_passes = 1799;  // passes of the whole melt
// A column stops for good when its top reaches this line.
constexpr int16_t melt_bottom = 193;

// One pass of column pair j: counts the pass and, when the counter equals
// the speed (an equality test, so a column whose counter has passed its
// lowered speed, or whose speed is 0, steps no more), moves the pair down a
// line, sampling its colour from screen column j four lines below its top.
void melt_column_pass(melt_column* column, int16_t j);
// The whole melt on video_buffer: 1799 passes, every column slowed by one
// after passes 500, 1000 and 1500.
void melt_screen();
