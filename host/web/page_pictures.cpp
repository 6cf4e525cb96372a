// Pictures in the web build: the browser has no files a user could open
// afterwards, so a screenshot (a script's, --screenshot's, Ctrl+F5's) goes
// to the page under its file name, as the indices and the DAC's palette a
// PNG file would hold; the page offers it for download. A recording would
// have to stay in the page's memory whole, so there is none.

#include <emscripten.h>

#include <array>
#include <cstdio>

#include "host/record/gif_recorder.h"
#include "host/record/screenshot.h"
#include "host/web/packed_palette.h"

namespace host {
namespace {

// clang-format off
EM_JS(void, page_screenshot,
      (const char* file, const uint8_t* pixels, int width, int height, const uint8_t* palette), {
          Module.page.screenshot(UTF8ToString(file), HEAPU8.slice(pixels, pixels + width * height),
                                 width, height, HEAPU8.slice(palette, palette + 768));
      });

// clang-format on

}  // namespace

// The page keeps every screenshot under its name; a later one of the same
// name takes its place, whatever `existing` says. An empty file of the name
// in the page's own file system marks the name taken, so that the next
// screenshot taken by hand gets the next number.
bool write_png(const pc::picture& p, const std::string& file, std::string& error, existing_file) {
    if (p.width <= 0 || p.height <= 0) {
        error = "there is no picture in text mode";
        return false;
    }
    std::array<uint8_t, 768> palette = packed_palette(p);
    page_screenshot(file.c_str(), p.pixels.data(), p.width, p.height, palette.data());
    if (std::FILE* mark = std::fopen(file.c_str(), "wb")) {
        std::fclose(mark);
    }
    return true;
}

gif_recorder::~gif_recorder() = default;

bool gif_recorder::open(const std::string&, std::string& error) {
    error = "the web build records no GIF";
    return false;
}

void gif_recorder::add(const pc::picture&, uint64_t) {}

bool gif_recorder::close(uint64_t, std::string&) {
    return true;
}

}  // namespace host
