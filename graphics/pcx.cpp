#include "graphics/pcx.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/buffer_window.h"
#include "graphics/frame.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

constexpr uint32_t picture_bytes = 64001;
constexpr uint32_t screen_bytes = 64000;
constexpr long header_bytes = 128;
constexpr long palette_bytes = 768;

class file_closer {
  public:
    explicit file_closer(std::FILE* f) : file_(f) {}
    ~file_closer() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    file_closer(const file_closer&) = delete;
    file_closer& operator=(const file_closer&) = delete;

  private:
    std::FILE* file_;
};

// What one file holds, read in full before anything of the picture changes.
struct pcx_contents {
    uint8_t header[128];
    std::vector<uint8_t> pixels = std::vector<uint8_t>(picture_bytes);
    uint8_t palette[768];
};

// Run-length decoding until 64001 bytes have been produced; a byte of C0h
// or more repeats the next byte (its low 6 bits) times. False when the file
// ends first, when the 64000 pixels reach into the last 768 bytes (the file
// is too short to hold both them and the palette), or when a run would pass
// the end of the buffer.
bool decode_pixels(std::FILE* file, long palette_start, std::vector<uint8_t>& pixels) {
    uint32_t count = 0;
    while (count < picture_bytes) {
        if (count == screen_bytes && std::ftell(file) > palette_start) {
            return false;
        }
        int b = std::fgetc(file);
        if (b == EOF) {
            return false;
        }
        if (b >= 0xc0) {
            int v = std::fgetc(file);
            if (v == EOF) {
                return false;
            }
            uint32_t run = static_cast<uint32_t>(b - 0xc0);
            if (count + run > picture_bytes) {
                return false;
            }
            // A run that completes the 64000 pixels and fills the 64001st
            // byte as well must end before the palette too.
            if (count < screen_bytes && count + run == picture_bytes &&
                std::ftell(file) > palette_start) {
                return false;
            }
            std::memset(pixels.data() + count, v, run);
            count += run;
        } else {
            pixels[count++] = static_cast<uint8_t>(b);
        }
    }
    return true;
}

bool read_contents(std::FILE* file, pcx_contents& c) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    long size = std::ftell(file);
    if (size < header_bytes + palette_bytes || std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    return std::fread(c.header, 1, sizeof c.header, file) == sizeof c.header &&
           decode_pixels(file, size - palette_bytes, c.pixels) &&
           std::fseek(file, -palette_bytes, SEEK_END) == 0 &&
           std::fread(c.palette, 1, sizeof c.palette, file) == sizeof c.palette;
}

}  // namespace

void create_picture(pcx_picture* picture) {
    picture->pixels = far_alloc(picture_bytes);
    picture->loaded = 0;
    if (far_is_null(picture->pixels)) {
        std::printf("\ncouldn't allocate screen buffer");
    }
}

void load_pcx(const char* file_name, pcx_picture* picture, int16_t set_palette) {
    picture->loaded = 0;
    std::FILE* file = open_file(file_name, "rb");
    if (file == nullptr) {
        std::printf("\nCouldn't open file %s", file_name);
        return;
    }
    file_closer closer(file);
    pcx_contents contents;
    if (!read_contents(file, contents)) {
        std::printf("\nError with PCX file %s", file_name);
        return;
    }
    // A picture without its buffer (create_picture failed) keeps nothing.
    if (!run_inside(window_of(picture->pixels), picture->pixels, picture_bytes)) {
        return;
    }
    std::memcpy(picture->header, contents.header, sizeof picture->header);
    far_write(picture->pixels, contents.pixels.data(), picture_bytes);
    for (int i = 0; i < 256; ++i) {
        picture->colors[i] = rgb_color{static_cast<uint8_t>(contents.palette[3 * i] >> 2),
                                       static_cast<uint8_t>(contents.palette[3 * i + 1] >> 2),
                                       static_cast<uint8_t>(contents.palette[3 * i + 2] >> 2)};
    }
    picture->loaded = 1;
    if (set_palette != 0) {
        use_picture_palette(picture);
    }
}

void use_picture_palette(const pcx_picture* picture) {
    for (int16_t i = 0; i < 256; ++i) {
        set_color_masked(i, &picture->colors[i]);
    }
}

void delete_picture(pcx_picture* picture) {
    if (!far_is_null(picture->pixels)) {
        far_free(picture->pixels);
    }
    picture->pixels = far_null;
    picture->loaded = 0;
}

void copy_picture(const pcx_picture* picture, far_ptr destination) {
    copy_run(window_of(destination), destination, window_of(picture->pixels), picture->pixels,
             screen_bytes, false);
}

void show_picture(const pcx_picture* picture) {
    copy_picture(picture, video_buffer);
}
