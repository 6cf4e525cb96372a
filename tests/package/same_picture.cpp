// same_picture SHOT GOLDEN: whether two indexed PNG pictures show the same
// colour at every pixel, for the package tests, which run outside
// GoogleTest. Exit status 0 when they do, 1 when they differ (with where),
// 2 when one cannot be read.

#include <cstdio>

#include "tests/host/png_reader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: same_picture SHOT GOLDEN\n");
        return 2;
    }
    test::png_file shot = test::read_png(argv[1]);
    test::png_file golden = test::read_png(argv[2]);
    for (const auto* p : {&shot, &golden}) {
        if (!p->ok || p->colour_type != 3 || p->bit_depth != 8) {
            std::fprintf(stderr, "%s is no 8-bit indexed PNG picture\n",
                         p == &shot ? argv[1] : argv[2]);
            return 2;
        }
    }
    if (shot.width != golden.width || shot.height != golden.height) {
        std::printf("%s is %u x %u, %s %u x %u\n", argv[1], shot.width, shot.height, argv[2],
                    golden.width, golden.height);
        return 1;
    }
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
        uint8_t a = shot.pixels[i];
        uint8_t b = golden.pixels[i];
        bool same = a < shot.palette.size() && b < golden.palette.size() &&
                    shot.palette[a] == golden.palette[b];
        if (!same && differing++ == 0) {
            first = i;
        }
    }
    if (differing > 0) {
        std::printf("%s differs from %s in %zu pixels, the first at (%zu, %zu)\n", argv[1], argv[2],
                    differing, first % shot.width, first / shot.width);
        return 1;
    }
    return 0;
}
