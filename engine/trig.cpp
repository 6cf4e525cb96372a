#include "engine/trig.h"

#include <cmath>

float cos_table[trig_table_size];
float sin_table[trig_table_size];

void build_trig_tables() {
    // 3.14159, not pi: the small residues this leaves at 90, 180, 270 and 360
    // degrees are part of how the engine turns things.
    constexpr float degrees_per_half_turn = 180.0f;
    for (int i = 0; i < trig_table_size; ++i) {
        auto radians = static_cast<float>(i * 3.14159 / degrees_per_half_turn);
        cos_table[i] = static_cast<float>(std::cos(static_cast<double>(radians)));
        sin_table[i] = static_cast<float>(std::sin(static_cast<double>(radians)));
    }
}
