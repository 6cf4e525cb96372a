/*
 * Encodes one picture as a 256-colour indexed PNG, leaving it to libpng to open, write and close
 * the named file. The pixels stay palette indices; only the palette is converted.
 */
#include "host/screenshot.h"

#include <png.h>

#include <array>
#include <cstring>

namespace host {

bool write_png(const pc::picture& p, const std::string& file, std::string& error) {
    if (p.width <= 0 || p.height <= 0) {
        error = "the display shows no picture (text mode)";
        return false;
    }
    std::array<png_color, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = png_color{dac_to_8bit(p.palette[i][0]), dac_to_8bit(p.palette[i][1]),
                               dac_to_8bit(p.palette[i][2])};
    }
    png_image image;
    // libpng expects the fields not set below, its `opaque` pointer among them, to be zero.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    // The row stride equals the width: rows of one-byte indices follow each other without padding.
    if (png_image_write_to_file(&image, file.c_str(), 0, p.pixels.data(), p.width,
                                colours.data()) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace host
