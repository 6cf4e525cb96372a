// Any bytes as a palette file: the reader stays inside the record, ends
// however the file goes on, and always leaves the whole range set.

#include <cstdint>
#include <cstdlib>

#include "fuzz/input_file.h"
#include "graphics/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::input_file input;
    palette pal{};
    pal.first = -1;
    pal.last = -1;
    if (load_palette_file(input.hold(data, size), &pal) != 1 || pal.first != 0 || pal.last != 255) {
        std::abort();
    }
    return 0;
}
