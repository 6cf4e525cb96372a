#pragma once
// Screenshots: the picture as the VGA holds it, written as an indexed PNG
// with the DAC's palette, so that a picture can be compared exactly.

#include <cstdint>
#include <string>

#include "host/record/replaced_file.h"
#include "platform/machine.h"

namespace host {

// A DAC component (6 bits, 0..63) as an 8-bit one, 63 giving 255.
constexpr uint8_t dac_to_8bit(uint8_t component) {
    return static_cast<uint8_t>(((component & 0x3fu) * 255u + 31u) / 63u);
}

// Writes `p` to `file`, in place of any file there (or never over one, as
// `existing` says) and only once whole. False when the picture is empty
// (text mode) or the file cannot be written; `error` then says why, and
// the file is as it was.
bool write_png(const pc::picture& p, const std::string& file, std::string& error,
               existing_file existing = existing_file::replace);

}  // namespace host
