// vga3d-pcx's PNG reader on any bytes: a picture it takes has as many
// colours as pixels, and indices where it kept them; nothing else is asked
// of it but to stay inside its buffers.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tools/png_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) {
        return 0;
    }
    png_picture::picture picture;
    std::string error;
    if (png_picture::read(file, picture, error)) {
        std::size_t pixels = std::size_t{picture.width} * picture.height;
        if (picture.rgba.size() != pixels ||
            (picture.indexed && picture.indices.size() != pixels)) {
            std::abort();
        }
    }
    std::fclose(file);
    return 0;
}
