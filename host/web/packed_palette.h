#pragma once
// The DAC's palette as the page takes it: 256 colours of three components
// 0..63, one after another.

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace host {

inline std::array<uint8_t, 768> packed_palette(const pc::picture& p) {
    std::array<uint8_t, 768> packed{};
    for (std::size_t i = 0; i < p.palette.size(); ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            packed[i * 3 + c] = p.palette[i][c];
        }
    }
    return packed;
}

}  // namespace host
