/*
 * Encodes one picture as a 256-colour indexed PNG and lets it replace the target only after
 * encoding and closing have both succeeded. Palette and pixels go through libpng into a stdio
 * stream over the temporary file of a replaced_file. An early return, or a failed write, skips
 * commit, and the destructor of `out` then removes the temporary file.
 */
#include "host/record/screenshot.h"

#include <png.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

bool write_png(const pc::picture& p, const std::string& file, std::string& error,
               existing_file existing) {
    if (p.width <= 0 || p.height <= 0) {
        error = "the display shows no picture (text mode)";
        return false;
    }
    std::array<png_color, 256> colours{};
    // Rounded to the nearest: a component of 32 gives (32 * 255 + 31) / 63 = 130.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = png_color{dac_to_8bit(p.palette[i][0]), dac_to_8bit(p.palette[i][1]),
                               dac_to_8bit(p.palette[i][2])};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    replaced_file out;
    if (!out.begin(file, error)) {
        return false;
    }
    // fclose closes the descriptor under its stream, while commit still has to sync the one `out`
    // keeps; so the stream gets a duplicate.
    int fd = dup(out.fd());
    std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (stream == nullptr) {
        error = std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    // Cleared so that an errno left by an earlier call is not reported as the reason.
    errno = 0;
    bool written =
        png_image_write_to_stdio(&image, stream, 0, p.pixels.data(), p.width, colours.data()) != 0;
    // A failed write is reported by the system's reason (a full disk),
    // where libpng would say only that writing failed.
    int failure = errno;
    if (!written) {
        error = failure != 0 ? std::strerror(failure) : image.message;
        png_image_free(&image);
    }
    // Closing flushes what stdio still buffers, so a write error may show only here. An earlier
    // error keeps its own message.
    if (std::fclose(stream) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    return written && out.commit(error, existing);
}

}  // namespace host
