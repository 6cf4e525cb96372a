#include "graphics/palette_file.h"

#include <cctype>
#include <cstdio>

#include "platform/files.h"

namespace {

// Decimal integers read the way "%d" reads them (white space skipped, an
// optional sign, digits), but kept modulo 256 as they are read, so that a
// number of many digits has well-defined low 8 bits. Like formatted input,
// the first thing that is not a number stops every later read; so does a
// field (the white space before a number and the number) longer than
// palette_field_limit characters, so that a file that never ends (endless
// blanks or digits) is read no further than 768 such fields.
struct number_reader {
    std::FILE* file;
    bool stuck = false;
    int field = 0;

    // One more character of the field; false once the field is too long.
    bool take() { return ++field <= palette_field_limit; }

    bool read(uint8_t& value) {
        if (stuck) {
            return false;
        }
        field = 0;
        int c = std::fgetc(file);
        while (c != EOF && std::isspace(c)) {
            if (!take()) {
                return stop();
            }
            c = std::fgetc(file);
        }
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            take();
            c = std::fgetc(file);
        }
        if (c == EOF || !std::isdigit(c)) {
            return stop();
        }
        unsigned low = 0;
        while (c != EOF && std::isdigit(c)) {
            if (!take()) {
                return stop();
            }
            low = (low * 10u + static_cast<unsigned>(c - '0')) & 0xffu;
            c = std::fgetc(file);
        }
        if (c != EOF) {
            std::ungetc(c, file);
        }
        value = static_cast<uint8_t>(negative ? 0u - low : low);
        return true;
    }

    bool stop() {
        stuck = true;
        return false;
    }
};

}  // namespace

int16_t load_palette_file(const char* file_name, palette* pal) {
    std::FILE* file = open_file(file_name, "r");
    if (file == nullptr) {
        return 0;
    }
    number_reader numbers{file};
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    for (rgb_color& color : pal->colors) {
        numbers.read(red);
        numbers.read(green);
        numbers.read(blue);
        color = rgb_color{red, green, blue};
    }
    pal->first = 0;
    pal->last = 255;
    std::fclose(file);
    return 1;
}

int16_t save_palette_file(const char* file_name, const palette* pal) {
    std::FILE* file = open_file(file_name, "w");
    if (file == nullptr) {
        return 0;
    }
    bool written = true;
    for (const rgb_color& color : pal->colors) {
        written = written && std::fprintf(file, "\n%u %u %u", unsigned{color.red},
                                          unsigned{color.green}, unsigned{color.blue}) > 0;
    }
    written = std::fclose(file) == 0 && written;
    return written ? 1 : 0;
}
