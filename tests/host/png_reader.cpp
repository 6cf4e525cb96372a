/*
 * Opens a PNG, lets libpng decode it row by row into a png_file and reports success in its ok
 * flag. read_png owns the file handle and the result, while read_into does the work that libpng
 * may abandon midway.
 */
#include "tests/host/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace test {
namespace {

// Kept free of objects with destructors: libpng leaves through longjmp.
bool read_into(std::FILE* f, png_file* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp first returns 0. A later libpng error jumps back here with a nonzero value, and the
    // structs are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    out->colour_type = png_get_color_type(png, info);
    out->bit_depth = png_get_bit_depth(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    // Zero means no palette, and the vector stays empty.
    if (png_get_PLTE(png, info, &colours, &count) != 0) {
        out->palette.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            out->palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
        }
    }
    out->pixels.resize(static_cast<std::size_t>(png_get_rowbytes(png, info)) * out->height);
    for (uint32_t y = 0; y < out->height; ++y) {
        png_read_row(png, out->pixels.data() + y * png_get_rowbytes(png, info), nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

png_file read_png(const std::string& path) {
    png_file out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return out;
    }
    // After a failure ok is false, though other fields may already be filled.
    out.ok = read_into(f, &out);
    std::fclose(f);
    return out;
}

}  // namespace test
