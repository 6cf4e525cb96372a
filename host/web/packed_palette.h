#pragma once
// How the web host hands a palette to the page.

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace host {

// The DAC's palette of `p` as the page takes it: 256 colours of three
// components 0..63, one after another.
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
