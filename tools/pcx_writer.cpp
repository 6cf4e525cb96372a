/*
 * Builds a PCX file in memory and then writes it to disk in one go. The header is filled in by
 * fixed offsets, the rows are copied into one padded buffer, and that buffer is encoded either row
 * by row or as a single stream before the palette is appended.
 */
#include "tools/pcx_writer.h"

#include <fstream>

namespace pcx {
namespace {

// Low byte first; out must already reach at + 1, since nothing is appended here.
void put16(std::vector<uint8_t>& out, std::size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xff);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

// Runs of up to 63 equal pixels become a count byte C0h + n and the value; a
// single pixel below C0h stands for itself.
void encode_pixels(std::vector<uint8_t>& out, const uint8_t* pixels, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        uint8_t value = pixels[i];
        std::size_t n = 1;
        // The count has six bits, so 100 pixels of 05h become FFh 05h, then E5h 05h for the other
        // 37.
        while (i + n < count && n < 63 && pixels[i + n] == value) {
            ++n;
        }
        // A lone C8h must go out as C1h C8h, or a reader would take it for a count of 8.
        if (n > 1 || value >= 0xc0) {
            out.push_back(static_cast<uint8_t>(0xc0 + n));
        }
        out.push_back(value);
        i += n;
    }
}

}  // namespace

std::vector<uint8_t> encode(const image& picture, runs mode) {
    const int bytes_per_line = picture.width + picture.width % 2;  // even, as the format asks
    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0a;  // ZSoft
    out[1] = 5;     // version 3.0, with a 256-colour palette at the end
    out[2] = 1;     // run-length encoded
    out[3] = 8;     // bits per pixel
    put16(out, 4, 0);
    put16(out, 6, 0);
    // The corners are inclusive: a width of 320 is stored as 319, bytes 3Fh 01h.
    put16(out, 8, picture.width - 1);
    put16(out, 10, picture.height - 1);
    put16(out, 12, 72);
    put16(out, 14, 72);
    out[65] = 1;  // planes
    put16(out, 66, bytes_per_line);
    put16(out, 68, 1);  // colour palette

    std::vector<uint8_t> lines;
    lines.reserve(static_cast<std::size_t>(bytes_per_line * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // Source rows are packed without padding, so the step is width, not bytes_per_line.
        const uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y * picture.width);
        lines.insert(lines.end(), row, row + picture.width);
        if (bytes_per_line > picture.width) {
            lines.push_back(0);
        }
    }
    // Here a run can also take in pad bytes and the start of the next row.
    if (mode == runs::across_lines) {
        encode_pixels(out, lines.data(), lines.size());
    } else {
        for (int y = 0; y < picture.height; ++y) {
            encode_pixels(out, lines.data() + static_cast<std::size_t>(y * bytes_per_line),
                          static_cast<std::size_t>(bytes_per_line));
        }
    }
    out.push_back(0x0c);
    for (const auto& entry : picture.palette) {
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

bool write_file(const std::string& path, const image& picture, runs mode) {
    std::vector<uint8_t> bytes = encode(picture, mode);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the result.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace pcx
