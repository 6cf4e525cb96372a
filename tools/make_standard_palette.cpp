// Writes data/standard.pal, the palette both demos load: 256 lines of
// "red green blue", each 0 to 63. With --check FILE it compares FILE with
// what it would write and names the first register that differs.
//
// The 256 registers are 16 blocks of 16 (data/README shows the layout):
//   0..15   black, then a grey ramp up to white at 15;
//   16..31  the star ramp, dim at 16 up to white at 31;
//   32..255 fourteen shading ramps. A lit polygon of base colour 16k + 15 is
//           drawn at its base minus its light level 0..15, so each block runs
//           from the hue in full light at 16k down to near black at 16k + 15.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct hue {
    const char* name;
    double red, green, blue;  // the colour in full light, 0..63
};

// Blocks 2 to 15 in order; the base colour of block k is 16k + 15.
constexpr hue ramps[14] = {
    {"steel grey", 44, 46, 52},  // 32..47
    {"red", 63, 12, 10},         // 48..63
    {"orange", 63, 34, 8},       // 64..79
    {"gold", 63, 54, 14},        // 80..95
    {"green", 18, 54, 16},       // 96..111
    {"teal", 10, 50, 48},        // 112..127
    {"blue", 16, 30, 63},        // 128..143
    {"violet", 38, 24, 63},      // 144..159
    {"purple", 54, 16, 50},      // 160..175
    {"brown", 46, 30, 16},       // 176..191
    {"tan", 62, 46, 34},         // 192..207
    {"olive", 40, 44, 14},       // 208..223
    {"raven", 22, 25, 42},       // 224..239: glossy blue-black
    {"ivory", 63, 62, 56},       // 240..255
};

struct rgb {
    int red, green, blue;
};

int dac(double value) {
    long v = std::lround(value);
    return static_cast<int>(v < 0 ? 0 : (v > 63 ? 63 : v));
}

// The share of the full colour at light level 0..15. The ambient light puts
// every lit polygon at level 6 or more, so levels 6 to 15 span the visible
// range and 0 to 5 only fade on toward black. The top two levels take a
// little white, a sheen on faces turned to the light.
rgb shaded(const hue& h, int level) {
    double share = level >= 6 ? 0.28 + 0.72 * (level - 6) / 9.0 : 0.04 + 0.24 * level / 6.0;
    double sheen = level == 15 ? 0.18 : (level == 14 ? 0.08 : 0.0);
    auto mix = [&](double full) { return dac(full * share * (1.0 - sheen) + 63.0 * sheen); };
    return {mix(h.red), mix(h.green), mix(h.blue)};
}

rgb entry(int index) {
    if (index < 16) {
        int grey = dac(63.0 * index / 15.0);
        return {grey, grey, grey};
    }
    if (index < 32) {
        // Faint stars keep a cool blue tint; the brightest are white.
        double t = (index - 16) / 15.0;
        double v = 8.0 + 55.0 * t;
        return {dac(v * (0.80 + 0.20 * t)), dac(v * (0.86 + 0.14 * t)), dac(v)};
    }
    int block = index / 16 - 2;
    int level = 15 - index % 16;
    return shaded(ramps[block], level);
}

std::string text() {
    std::string out;
    char line[32];
    for (int i = 0; i < 256; ++i) {
        rgb c = entry(i);
        std::snprintf(line, sizeof line, "%d %d %d\n", c.red, c.green, c.blue);
        out += line;
    }
    return out;
}

int check(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "make_standard_palette: cannot open %s\n", path);
        return 1;
    }
    std::string have;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        have.append(buffer, n);
    }
    std::fclose(f);
    std::string want = text();
    if (have == want) {
        return 0;
    }
    int line = 0;
    for (size_t i = 0; i < want.size() && i < have.size() && have[i] == want[i]; ++i) {
        line += want[i] == '\n';
    }
    std::fprintf(stderr,
                 "make_standard_palette: %s differs from the generator at register %d;"
                 " run make_standard_palette %s to write it anew\n",
                 path, line, path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        return check(argv[2]);
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: make_standard_palette FILE | --check FILE\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "make_standard_palette: cannot create %s\n", argv[1]);
        return 1;
    }
    std::string out = text();
    bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "make_standard_palette: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
