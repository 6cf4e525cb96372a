#pragma once
// Cosine and sine of every whole degree. Built once at start-up, before
// anything turns; every rotation of the engine reads them instead of calling
// the math library per vertex. Angles are 16-bit whole degrees 0..360 used
// directly as indices; nothing checks the range.

#include <cstdint>

// Entries 0 to 360, one a degree.
constexpr int16_t trig_table_size = 361;

extern float cos_table[trig_table_size];  // entry d: the cosine of d degrees
extern float sin_table[trig_table_size];  // entry d: the sine of d degrees

// Fills both tables. The demo programs call it first thing at start-up.
void build_trig_tables();

// The table index of an angle. Angles 0..360 index the tables as they are;
// anything else, which callers are not meant to pass, is taken modulo 360
// so that no turn ever reads outside the tables.
inline int16_t trig_index(int16_t angle) {
    if (angle >= 0 && angle < trig_table_size) {
        return angle;
    }
    int16_t wrapped = static_cast<int16_t>(angle % 360);
    return wrapped < 0 ? static_cast<int16_t>(wrapped + 360) : wrapped;
}
