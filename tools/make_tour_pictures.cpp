// Writes the two pictures of the toolkit tour as 320 x 200, 256-colour PCX
// files: tour.pcx, a sunset over hills and a lake, and tour_sprites.pcx, the
// sprite sheet (16 x 16 cells behind a one-pixel border: a spinning ball in
// row 0, a flapping bird in row 1). Both carry the same palette. With
// --check DIR it compares the files in DIR with what it would write.
//
//   make_tour_pictures DIR          write DIR/tour.pcx and DIR/tour_sprites.pcx
//   make_tour_pictures --check DIR  exit 1 naming the first file that differs
//
// Integer arithmetic only, so that every machine writes the same bytes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pcx_writer.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;

using image = std::vector<uint8_t>;  // width * height palette indices
struct rgb {
    int r, g, b;  // 0..63
};
using palette = std::array<rgb, 256>;

// Palette layout.
constexpr int sky_first = 16;  // 64 shades, zenith to horizon
constexpr int sky_shades = 64;
constexpr int sun_first = 80;  // 32, centre to rim
constexpr int far_hills_first = 112;
constexpr int near_hills_first = 144;
constexpr int water_first = 176;
constexpr int ball_first = 208;  // 16, lit to shadow
constexpr int gold_first = 224;
constexpr int bird_first = 240;
constexpr int ramp = 32;
constexpr uint8_t grid_colour = 8;
constexpr int horizon = 140;

rgb mix(rgb a, rgb b, int t, int steps) {
    return {a.r + (b.r - a.r) * t / steps, a.g + (b.g - a.g) * t / steps,
            a.b + (b.b - a.b) * t / steps};
}

void fill_ramp(palette& p, int first, int count, rgb from, rgb to) {
    for (int i = 0; i < count; ++i) {
        p[first + i] = mix(from, to, i, count - 1);
    }
}

palette make_palette() {
    palette p{};
    // 0..15: the sixteen text colours of the PC, white at 15.
    for (int n = 0; n < 16; ++n) {
        int i = (n >> 3) * 21;
        p[n] = {((n >> 2) & 1) * 42 + i, ((n >> 1) & 1) * 42 + i, (n & 1) * 42 + i};
    }
    p[6] = {42, 21, 0};
    // Sky: deep blue at the zenith, through violet, to orange at the horizon.
    fill_ramp(p, sky_first, 24, {4, 6, 22}, {30, 14, 38});
    fill_ramp(p, sky_first + 24, 24, {32, 15, 37}, {56, 26, 28});
    fill_ramp(p, sky_first + 48, 16, {58, 30, 24}, {63, 46, 18});
    fill_ramp(p, sun_first, ramp, {63, 63, 46}, {63, 34, 6});
    fill_ramp(p, far_hills_first, ramp, {34, 18, 34}, {12, 6, 18});
    fill_ramp(p, near_hills_first, ramp, {16, 30, 12}, {2, 8, 4});
    fill_ramp(p, water_first, ramp, {40, 22, 30}, {4, 6, 20});
    fill_ramp(p, ball_first, 16, {63, 40, 36}, {22, 2, 4});
    fill_ramp(p, gold_first, 16, {63, 58, 30}, {34, 20, 0});
    fill_ramp(p, bird_first, 16, {44, 63, 63}, {4, 24, 34});
    return p;
}

// Ordered dithering between two neighbouring shades: 4 x 4 Bayer matrix.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// value in 1/16ths of a shade, dithered to a whole shade.
int dither(int sixteenths, int x, int y) {
    return (sixteenths + bayer[y & 3][x & 3]) / 16;
}

// sin(degrees) * 1024 by Bhaskara's approximation, any whole number of degrees.
int sine_1024(int degrees) {
    int d = ((degrees % 360) + 360) % 360;
    int sign = 1;
    if (d >= 180) {
        d -= 180;
        sign = -1;
    }
    int p = d * (180 - d);
    return sign * 4096 * p / (40500 - p);
}

uint32_t next_random(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
}

image make_backdrop() {
    image px(width * height);
    auto at = [&](int x, int y) -> uint8_t& { return px[y * width + x]; };
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < width; ++x) {
            int shade = dither(y * (sky_shades - 1) * 16 / (horizon - 1), x, y);
            at(x, y) = static_cast<uint8_t>(sky_first + std::min(shade, sky_shades - 1));
        }
    }
    uint32_t seed = 7;
    for (int i = 0; i < 60; ++i) {
        int x = static_cast<int>(next_random(seed) % width);
        int y = static_cast<int>(next_random(seed) % 60);
        at(x, y) = (i % 3 == 0) ? 15 : 7;
    }
    // The setting sun, cut by the horizon.
    constexpr int sun_x = 228, sun_y = 124, sun_r = 30;
    for (int y = sun_y - sun_r; y < horizon; ++y) {
        for (int x = sun_x - sun_r; x <= sun_x + sun_r; ++x) {
            int d2 = (x - sun_x) * (x - sun_x) + (y - sun_y) * (y - sun_y);
            if (d2 <= sun_r * sun_r) {
                at(x, y) = static_cast<uint8_t>(sun_first + d2 * (ramp - 1) / (sun_r * sun_r));
            }
        }
    }
    // Two ranges of hills, the far one behind the sun's lower half.
    for (int x = 0; x < width; ++x) {
        int far_top = 112 + (sine_1024(x * 2 + 40) * 10 + sine_1024(x * 5) * 4) / 1024;
        int near_top = 132 + (sine_1024(x * 3 + 200) * 9 + sine_1024(x * 7 + 90) * 3) / 1024;
        for (int y = far_top; y < horizon + 10; ++y) {
            int depth = (y - far_top) * 16 * (ramp - 1) / (horizon + 10 - far_top);
            at(x, y) =
                static_cast<uint8_t>(far_hills_first + std::min(dither(depth, x, y), ramp - 1));
        }
        for (int y = near_top; y < 156; ++y) {
            int depth = (y - near_top) * 16 * (ramp - 1) / (156 - near_top);
            at(x, y) =
                static_cast<uint8_t>(near_hills_first + std::min(dither(depth, x, y), ramp - 1));
        }
    }
    // The lake, darker towards us, with the sun's reflection in broken lines.
    for (int y = 156; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int depth = (y - 156) * 16 * (ramp - 1) / (height - 1 - 156);
            at(x, y) = static_cast<uint8_t>(water_first + std::min(dither(depth, x, y), ramp - 1));
        }
        if (y % 3 != 0) {
            int half = 26 - (y - 156) / 3 + sine_1024(y * 37) * 4 / 1024;
            for (int x = sun_x - half; x <= sun_x + half; ++x) {
                at(x, y) = static_cast<uint8_t>(sun_first + 8 + (y - 156) * 20 / 44);
            }
        }
    }
    return px;
}

constexpr int cell = 16;

// Top-left pixel of sprite cell (cx, cy) on a sheet of 16 x 16 cells.
int cell_left(int cx) {
    return (cell + 1) * cx + 1;
}
int cell_top(int cy) {
    return (cell + 1) * cy + 1;
}

// A ball lit from the upper left, its gold band turned a little further in
// each of the 8 frames.
void draw_ball(image& px, int frame) {
    int left = cell_left(frame), top = cell_top(0);
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            int dx = 2 * x - 15, dy = 2 * y - 15;  // in half pixels from the centre
            int d2 = dx * dx + dy * dy;
            if (d2 > 15 * 15) {
                continue;
            }
            int light = (dx + 5) * (dx + 5) + (dy + 5) * (dy + 5);
            int shade = std::min(light * 15 / (20 * 20), 15);
            int band = (dx * 8 + frame * 30 + 240) % 60;
            int colour = band < 12 ? gold_first + shade : ball_first + shade;
            px[(top + y) * width + left + x] = static_cast<uint8_t>(colour);
        }
    }
}

// A bird seen from the side; the wings' tips go up and down through the
// four frames.
void draw_bird(image& px, int frame) {
    int left = cell_left(frame), top = cell_top(1);
    auto put = [&](int x, int y, int colour) {
        if (x >= 0 && x < cell && y >= 0 && y < cell) {
            px[(top + y) * width + left + x] = static_cast<uint8_t>(colour);
        }
    };
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            int ex = x - 7, ey = y - 9;
            if (ex * ex * 4 + ey * ey * 16 <= 64) {
                put(x, y, bird_first + 4 + std::abs(ey) * 3);
            }
            int hx = x - 12, hy = y - 8;
            if (hx * hx + hy * hy <= 3) {
                put(x, y, bird_first + 2);
            }
        }
    }
    put(14, 8, gold_first + 2);
    put(15, 8, gold_first + 6);
    put(12, 7, 1);
    for (int x = 0; x < 3; ++x) {
        put(x + 1, 9 - x / 2, bird_first + 8);  // the tail
    }
    constexpr int tip_y[4] = {1, 6, 14, 6};
    // The wing narrows from the body to its tip.
    for (int step = 0; step <= 8; ++step) {
        int y = 8 + (tip_y[frame] - 8) * step / 8;
        for (int x = 5 - step / 3; x <= 10 - step * 5 / 8; ++x) {
            put(x, y, bird_first + (x + step) % 2 * 3 + 5);
        }
    }
}

image make_sprite_sheet() {
    image px(width * height, 0);
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 8; ++cx) {
            int left = cell_left(cx) - 1, top = cell_top(cy) - 1;
            for (int i = 0; i <= cell + 1; ++i) {
                px[top * width + left + i] = grid_colour;
                px[(top + cell + 1) * width + left + i] = grid_colour;
                px[(top + i) * width + left] = grid_colour;
                px[(top + i) * width + left + cell + 1] = grid_colour;
            }
        }
    }
    for (int f = 0; f < 8; ++f) {
        draw_ball(px, f);
    }
    for (int f = 0; f < 4; ++f) {
        draw_bird(px, f);
    }
    return px;
}

// The PCX file of a picture: 6-bit palette components widened to 8 bits
// so that the reader's shift by 2 gives them back.
std::vector<uint8_t> encode_pcx(const image& px, const palette& pal) {
    pcx::image picture;
    picture.pixels = px;
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            int v = c == 0 ? pal[i].r : c == 1 ? pal[i].g : pal[i].b;
            picture.palette[i][c] = static_cast<uint8_t>(v << 2 | v >> 4);
        }
    }
    return pcx::encode(picture);
}

bool write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "make_tour_pictures: cannot create %s\n", name.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "make_tour_pictures: cannot write %s\n", name.c_str());
    }
    return ok;
}

bool same_as_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "make_tour_pictures: cannot open %s\n", name.c_str());
        return false;
    }
    std::vector<uint8_t> held(bytes.size() + 1);
    size_t n = std::fread(held.data(), 1, held.size(), f);
    std::fclose(f);
    if (n != bytes.size() || std::memcmp(held.data(), bytes.data(), n) != 0) {
        std::fprintf(stderr, "make_tour_pictures: %s is not what the generator writes\n",
                     name.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_tour_pictures [--check] DIR\n");
        return 2;
    }
    std::string dir = argv[argc - 1];
    palette pal = make_palette();
    struct {
        const char* name;
        image px;
    } files[] = {{"tour.pcx", make_backdrop()}, {"tour_sprites.pcx", make_sprite_sheet()}};
    bool ok = true;
    for (const auto& file : files) {
        std::string path = dir + "/" + file.name;
        std::vector<uint8_t> bytes = encode_pcx(file.px, pal);
        ok = (check ? same_as_file(path, bytes) : write_file(path, bytes)) && ok;
    }
    return ok ? 0 : 1;
}
