// Writes the toolkit's sample pictures into a directory (data/ in the
// source tree): backdrop.pcx, a 320 x 200 landscape whose runs go on past
// the line ends, and sprites.pcx, a sheet of 16 x 16 sprite cells with a
// one-pixel grid between them. Everything is drawn here in integers, so the
// files come out the same on every machine. With --check DIR it compares the
// files in DIR with what it would write.
//
//     make_sample_pictures [--check] DIR

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/pcx_writer.h"

namespace {

// Palette of both pictures (8-bit components):
//   0        black; transparent in sprites
//   1..63    sky, deep blue at the top to pale gold at the horizon
//   64..127  hills, light green to dark green
//   128..191 sun and sparks, white-yellow to orange
//   192..254 far mountains and metal, blue-grey ramp
//   255      white, the sheet's grid
std::array<std::array<uint8_t, 3>, 256> sample_palette() {
    std::array<std::array<uint8_t, 3>, 256> p{};
    auto ramp = [&](int first, int last, std::array<int, 3> from, std::array<int, 3> to) {
        for (int i = first; i <= last; ++i) {
            for (int c = 0; c < 3; ++c) {
                p[i][c] = static_cast<uint8_t>(from[c] +
                                               (to[c] - from[c]) * (i - first) / (last - first));
            }
        }
    };
    ramp(1, 63, {12, 24, 96}, {250, 214, 150});
    ramp(64, 127, {140, 220, 90}, {20, 70, 24});
    ramp(128, 191, {255, 255, 230}, {240, 110, 20});
    ramp(192, 254, {170, 180, 210}, {40, 44, 70});
    p[255] = {255, 255, 255};
    return p;
}

// A triangle wave of the given period and height, 0..height.
int wave(int x, int period, int height) {
    int t = x % period;
    int half = period / 2;
    return (t < half ? t : period - t) * height / half;
}

pcx::image backdrop() {
    pcx::image im;
    im.palette = sample_palette();
    auto at = [&](int x, int y) -> uint8_t& {
        return im.pixels[static_cast<std::size_t>(y * 320 + x)];
    };
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            at(x, y) = static_cast<uint8_t>(1 + std::min(y, 124) / 2);
        }
    }
    for (int y = 20; y < 100; ++y) {
        for (int x = 200; x < 280; ++x) {
            int d2 = (x - 240) * (x - 240) + (y - 60) * (y - 60);
            if (d2 <= 24 * 24) {
                at(x, y) = static_cast<uint8_t>(128 + d2 * 40 / (24 * 24));
            }
        }
    }
    for (int x = 0; x < 320; ++x) {
        int top = 78 + wave(x + 11, 90, 30) + wave(x, 26, 8);
        for (int y = top; y < 200; ++y) {
            at(x, y) = static_cast<uint8_t>(192 + std::min((y - top) / 2, 62));
        }
        int hill = 128 + wave(x + 40, 160, 22);
        for (int y = hill; y < 200; ++y) {
            at(x, y) = static_cast<uint8_t>(64 + std::min((y - hill) * 2, 63));
        }
        for (int y = 184; y < 200; ++y) {
            at(x, y) = 110;  // the ground
        }
    }
    return im;
}

// The cell image of (cell_x, cell_y) starts at column 17 * cell_x + 1 and
// line 17 * cell_y + 1.
pcx::image sprite_sheet() {
    pcx::image im;
    im.palette = sample_palette();
    auto at = [&](int x, int y) -> uint8_t& {
        return im.pixels[static_cast<std::size_t>(y * 320 + x)];
    };
    for (int y = 0; y <= 17 * 4; ++y) {
        for (int x = 0; x <= 17 * 8; ++x) {
            if (x % 17 == 0 || y % 17 == 0) {
                at(x, y) = 255;
            }
        }
    }
    auto cell = [&](int cx, int cy, int x, int y) -> uint8_t& {
        return at(17 * cx + 1 + x, 17 * cy + 1 + y);
    };
    // Row 0: a ball that squashes as it lands and stretches as it leaves.
    constexpr int squash[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int f = 0; f < 8; ++f) {
        int rx = 6 + squash[f];
        int ry = 6 - squash[f];
        int cy = 15 - ry - 1;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                int dx = x - 8;
                int dy = y - cy;
                if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) {
                    int shade = ((dx + 3) * (dx + 3) + (dy + 3) * (dy + 3)) * 2;
                    cell(f, 0, x, y) = static_cast<uint8_t>(128 + std::min(shade, 60));
                }
            }
        }
    }
    // Row 1: a propeller in eight positions, its blades in metal.
    constexpr int blade[8][2] = {{7, 0}, {6, 3}, {5, 5}, {3, 6}, {0, 7}, {-3, 6}, {-5, 5}, {-6, 3}};
    for (int f = 0; f < 8; ++f) {
        for (int s = -7; s <= 7; ++s) {
            for (int w = 0; w < 2; ++w) {
                int x = 7 + s * blade[f][0] / 7 + w;
                int y = 7 + s * blade[f][1] / 7;
                cell(f, 1, x, y) = static_cast<uint8_t>(200 + std::abs(s));
            }
        }
        cell(f, 1, 7, 7) = 255;
    }
    // Row 2: a spark that grows and fades.
    for (int f = 0; f < 8; ++f) {
        int r = f < 4 ? f + 2 : 9 - f;
        for (int k = -r; k <= r; ++k) {
            auto c = static_cast<uint8_t>(128 + std::abs(k) * 8 + f * 4);
            cell(f, 2, 7 + k, 7) = c;
            cell(f, 2, 7, 7 + k) = c;
            if (std::abs(k) <= r / 2) {
                cell(f, 2, 7 + k, 7 + k) = c;
                cell(f, 2, 7 + k, 7 - k) = c;
            }
        }
    }
    return im;
}

struct sample {
    const char* name;
    pcx::image (*draw)();
    pcx::runs mode;
};

constexpr sample samples[] = {
    {"backdrop.pcx", backdrop, pcx::runs::across_lines},
    {"sprites.pcx", sprite_sheet, pcx::runs::per_line},
};

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_sample_pictures [--check] DIR\n");
        return 2;
    }
    std::string dir = argv[argc - 1];
    int status = 0;
    for (const sample& s : samples) {
        std::string path = dir + "/" + s.name;
        if (check) {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> found((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            if (found != pcx::encode(s.draw(), s.mode)) {
                std::fprintf(stderr, "%s is not what make_sample_pictures writes\n", path.c_str());
                status = 1;
            }
        } else if (!pcx::write_file(path, s.draw(), s.mode)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
