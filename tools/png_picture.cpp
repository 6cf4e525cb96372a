#include "tools/png_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>

namespace png_picture {
namespace {

struct reading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[160] = "";
    ~reading() { png_destroy_read_struct(&png, &info, nullptr); }
};

void on_error(png_structp png, png_const_charp message) {
    auto* r = static_cast<reading*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// libpng takes a chunk's length from the file and allocates it before
// reading: a few bytes claiming a 2 GB text chunk would be a 2 GB block.
// A picture of the screen's size never needs a block of more than this,
// so a larger one is refused; libpng then leaves an ancillary chunk out or
// reports the file as damaged.
constexpr png_alloc_size_t largest_block = 4 * 1024 * 1024;

png_voidp bounded_malloc(png_structp, png_alloc_size_t size) {
    return size <= largest_block ? std::malloc(size) : nullptr;
}

void bounded_free(png_structp, png_voidp block) {
    std::free(block);
}

struct header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
};

// Each step that can fail in libpng runs in a function of its own whose
// locals are plain values, so that libpng's long jump out of an error
// leaves nothing behind.
bool read_header(reading& r, std::FILE* file, header& h) {
    if (setjmp(png_jmpbuf(r.png)) != 0) {
        return false;
    }
    png_init_io(r.png, file);
    png_set_sig_bytes(r.png, 8);
    png_read_info(r.png, r.info);
    png_get_IHDR(r.png, r.info, &h.width, &h.height, &h.depth, &h.colour, nullptr, nullptr,
                 nullptr);
    return true;
}

// The rows into `bytes` (sized by the caller), as indices (one byte a
// pixel) or as 8-bit red, green, blue and alpha.
bool read_rows(reading& r, bool indexed, png_bytep bytes, png_bytepp rows, std::size_t row_bytes,
               png_uint_32 height) {
    if (setjmp(png_jmpbuf(r.png)) != 0) {
        return false;
    }
    if (indexed) {
        png_set_packing(r.png);  // 1, 2 and 4 bits a pixel as a byte each
    } else {
        png_set_expand(r.png);
        png_set_strip_16(r.png);
        png_set_gray_to_rgb(r.png);
        png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    }
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != row_bytes) {
        std::snprintf(r.message, sizeof r.message, "rows of an unexpected size");
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = bytes + y * row_bytes;
    }
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

}  // namespace

bool read(std::FILE* file, picture& out, std::string& error) {
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = "no PNG file";
        return false;
    }
    reading r;
    r.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r, on_error, on_warning, nullptr,
                                     bounded_malloc, bounded_free);
    r.info = r.png != nullptr ? png_create_info_struct(r.png) : nullptr;
    if (r.info == nullptr) {
        error = "out of memory";
        return false;
    }
    header h;
    if (!read_header(r, file, h)) {
        error = std::string("a damaged PNG file (") + r.message + ")";
        return false;
    }
    out.width = h.width;
    out.height = h.height;
    if (uint64_t{h.width} * h.height > most_pixels) {
        error = "too large";
        return false;
    }
    out.indexed = h.colour == PNG_COLOR_TYPE_PALETTE;
    std::vector<uint8_t> alphas;
    if (out.indexed) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(r.png, r.info, &entries, &count);
        for (int i = 0; i < count; ++i) {
            out.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
        }
        png_bytep alpha = nullptr;
        int alpha_count = 0;
        if (png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0) {
            png_get_tRNS(r.png, r.info, &alpha, &alpha_count, nullptr);
        }
        alphas.assign(alpha, alpha + (alpha != nullptr ? alpha_count : 0));
    }
    const std::size_t row_bytes = std::size_t{h.width} * (out.indexed ? 1 : 4);
    std::vector<uint8_t> bytes(row_bytes * h.height);
    std::vector<png_bytep> rows(h.height);
    if (!read_rows(r, out.indexed, bytes.data(), rows.data(), row_bytes, h.height)) {
        error = std::string("a damaged PNG file (") + r.message + ")";
        return false;
    }
    const std::size_t pixels = std::size_t{h.width} * h.height;
    out.rgba.resize(pixels);
    if (!out.indexed) {
        for (std::size_t i = 0; i < pixels; ++i) {
            out.rgba[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
        }
        return true;
    }
    out.indices = std::move(bytes);
    for (std::size_t i = 0; i < pixels; ++i) {
        uint8_t index = out.indices[i];
        std::array<uint8_t, 3> c =
            index < out.palette.size() ? out.palette[index] : std::array<uint8_t, 3>{};
        uint8_t a = index < alphas.size() ? alphas[index] : uint8_t{255};
        out.rgba[i] = {c[0], c[1], c[2], a};
    }
    return true;
}

}  // namespace png_picture
