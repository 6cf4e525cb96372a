// Builds a BIOS character table, 8 x 8 (the ROM's table for graphics modes)
// or 8 x 16 (the VGA's text-mode glyphs), from Linux console fonts of that
// height (PSF 1 or 2, gzip-compressed or not): for each code 0 to 255 of the
// PC character set it looks up the Unicode character the code stands for in
// the fonts' Unicode tables, the first font that has it winning, and emits
// that glyph, one byte a row, bit 7 leftmost, as a C++ source file for the
// emulated ROM. Run at build time:
//
//     make_bios_font [--height 8|16] OUTPUT.cpp FONT.psf.gz [FONT.psf.gz ...]

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The PC character set (code page 437), codes 0 to 255, with the symbols
// that the display adapter shows for the control codes 1 to 31 and 127.
constexpr std::array<char32_t, 256> pc_charset = {
    0x0000, 0x263a, 0x263b, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25d8, 0x25cb, 0x25d9, 0x2642,
    0x2640, 0x266a, 0x266b, 0x263c, 0x25ba, 0x25c4, 0x2195, 0x203c, 0x00b6, 0x00a7, 0x25ac, 0x21a8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221f, 0x2194, 0x25b2, 0x25bc, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002a, 0x002b, 0x002c, 0x002d, 0x002e, 0x002f,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003a, 0x003b,
    0x003c, 0x003d, 0x003e, 0x003f, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004a, 0x004b, 0x004c, 0x004d, 0x004e, 0x004f, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005a, 0x005b, 0x005c, 0x005d, 0x005e, 0x005f,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006a, 0x006b,
    0x006c, 0x006d, 0x006e, 0x006f, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007a, 0x007b, 0x007c, 0x007d, 0x007e, 0x2302, 0x00c7, 0x00fc, 0x00e9, 0x00e2,
    0x00e4, 0x00e0, 0x00e5, 0x00e7, 0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9, 0x00ff, 0x00d6, 0x00dc, 0x00a2,
    0x00a3, 0x00a5, 0x20a7, 0x0192, 0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f, 0x255a, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256c, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b,
    0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580, 0x03b1, 0x00df, 0x0393, 0x03c0,
    0x03a3, 0x03c3, 0x00b5, 0x03c4, 0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248, 0x00b0, 0x2219, 0x00b7, 0x221a,
    0x207f, 0x00b2, 0x25a0, 0x00a0,
};

// Characters that console fonts often carry under a neighbouring code point
// of the same shape.
const std::map<char32_t, char32_t> alternatives = {
    {0x25ba, 0x25b6},  // black right-pointing pointer -> triangle
    {0x25c4, 0x25c0},  // black left-pointing pointer -> triangle
};

// The larger of the two accepted heights. An 8-row glyph leaves its last eight rows zero, which
// lets main compare whole arrays to find a blank one.
constexpr std::size_t max_height = 16;
using glyph = std::array<uint8_t, max_height>;  // the rows past the height are 0

struct font {
    std::vector<glyph> glyphs;
    // The value is a position in `glyphs`; several characters may share one glyph.
    std::map<char32_t, std::size_t> index;  // first glyph for each character
};

// Gives nothing when the file can't be opened or a read fails. An empty file still gives an empty
// vector, which load_font turns away by its size.
std::optional<std::vector<uint8_t>> read_file(const char* name) {
    gzFile in = gzopen(name, "rb");  // reads uncompressed files as they are
    if (in == nullptr) {
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[16384];
    int got = 0;
    while ((got = gzread(in, chunk, sizeof chunk)) > 0) {
        data.insert(data.end(), chunk, chunk + got);
    }
    gzclose(in);
    // The loop ends both at the end of the data (0) and on an error (-1). Only this test tells
    // them apart, and it drops whatever was read before the error.
    if (got < 0) {
        return std::nullopt;
    }
    return data;
}

// The caller makes sure that four bytes exist at `at`. The top byte is widened to unsigned before
// its shift, since a byte of 80h or more moved up 24 places would not fit a signed int. Bytes 72
// b5 4a 86 give 864ab572h.
uint32_t le32(const std::vector<uint8_t>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Appends `count` glyphs to the font, or none when the data is too short for them all. `height`
// must not exceed max_height or bytes_per_glyph; both parsers test their heights before they call
// this.
bool take_glyphs(font& f, const std::vector<uint8_t>& d, std::size_t at, std::size_t count,
                 std::size_t bytes_per_glyph, std::size_t height) {
    if (at + count * bytes_per_glyph > d.size()) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        glyph g{};
        for (std::size_t row = 0; row < height; ++row) {
            // bytes_per_glyph is the stride from glyph to glyph, so bytes beyond the wanted rows
            // are skipped.
            g[row] = d[at + i * bytes_per_glyph + row];
        }
        f.glyphs.push_back(g);
    }
    return true;
}

// PSF 1: 4-byte header, 256 or 512 glyphs of 1 byte a row, then for each
// glyph 16-bit characters up to FFFFh (FFFEh starts sequences, not used).
std::optional<font> parse_psf1(const std::vector<uint8_t>& d, std::size_t wanted_height) {
    font f;
    // load_font has already made sure of the four header bytes read here.
    const uint8_t mode = d[2];
    const std::size_t height = d[3];
    const std::size_t count = (mode & 1) != 0 ? 512 : 256;
    // The order counts: the height is checked before take_glyphs uses it to index a glyph's rows.
    // A font without a Unicode table (bit 1 clear) is refused, as its glyphs could not be matched
    // to characters.
    if (height != wanted_height || (mode & 2) == 0 ||
        !take_glyphs(f, d, 4, count, height, height)) {
        return std::nullopt;
    }
    // The table follows the bitmaps directly: with 256 glyphs of 16 rows it starts at 4 + 4096 =
    // 4100.
    std::size_t at = 4 + count * height;
    for (std::size_t i = 0; i < count; ++i) {
        bool sequences = false;
        for (;;) {
            // A table that ends before the last glyph's FFFFh makes the whole font fail, not just
            // the remaining glyphs.
            if (at + 2 > d.size()) {
                return std::nullopt;
            }
            char32_t u = d[at] | d[at + 1] << 8;
            at += 2;
            if (u == 0xffff) {
                break;
            }
            if (u == 0xfffe) {
                sequences = true;
            } else if (!sequences) {
                // emplace keeps an entry that is already there, so of two glyphs listing the same
                // character the lower-numbered one is used. Members of a sequence stay out,
                // because the glyph shows their combination and not each character alone.
                f.index.emplace(u, i);
            }
        }
    }
    return f;
}

// PSF 2: 32-byte header, glyphs, then for each glyph UTF-8 characters up to
// FFh (FEh starts sequences, not used).
std::optional<font> parse_psf2(const std::vector<uint8_t>& d, std::size_t wanted_height) {
    // load_font promises only four bytes, while the header fields below reach up to byte 31.
    if (d.size() < 32) {
        return std::nullopt;
    }
    font f;
    const uint32_t header_size = le32(d, 8);
    const uint32_t flags = le32(d, 12);
    const uint32_t count = le32(d, 16);
    const uint32_t bytes_per_glyph = le32(d, 20);
    const uint32_t height = le32(d, 24);
    const uint32_t width = le32(d, 28);
    // take_glyphs comes last because it relies on the tests before it: the height keeps row writes
    // inside a glyph, and the stride keeps one glyph's rows from running into the next.
    if (width != 8 || height != wanted_height || (flags & 1) == 0 || count > 65536 ||
        bytes_per_glyph < height ||
        !take_glyphs(f, d, header_size, count, bytes_per_glyph, height)) {
        return std::nullopt;
    }
    // The count is widened first so that the product isn't cut to 32 bits. A 32-byte header and
    // 512 glyphs of 16 bytes put the table at 8224.
    std::size_t at = header_size + std::size_t{count} * bytes_per_glyph;
    for (std::size_t i = 0; i < count; ++i) {
        bool sequences = false;
        for (;;) {
            if (at >= d.size()) {
                return std::nullopt;
            }
            uint8_t b = d[at];
            // FFh and FEh never occur in UTF-8, so both markers can be tested before the byte is
            // taken as the start of a character.
            if (b == 0xff) {
                ++at;
                break;
            }
            if (b == 0xfe) {
                sequences = true;
                ++at;
                continue;
            }
            // The lead byte alone gives the length: E2h lies between E0h and EFh, so three bytes.
            std::size_t length = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
            if (at + length > d.size()) {
                return std::nullopt;
            }
            // The mask strips the length bits from the lead byte, and each following byte adds six
            // bits. For E2 96 88 the mask is 0Fh, leaving 2; then 2 becomes 96h and finally 2588h,
            // the full block.
            char32_t u = length == 1 ? b : b & (0xff >> (length + 1));
            for (std::size_t k = 1; k < length; ++k) {
                u = u << 6 | (d[at + k] & 0x3f);
            }
            at += length;
            if (!sequences) {
                f.index.emplace(u, i);
            }
        }
    }
    return f;
}

std::optional<glyph> find_in(const font& f, char32_t u) {
    auto it = f.index.find(u);
    if (it == f.index.end()) {
        auto alt = alternatives.find(u);
        if (alt == alternatives.end()) {
            return std::nullopt;
        }
        it = f.index.find(alt->second);
        if (it == f.index.end()) {
            return std::nullopt;
        }
    }
    return f.glyphs[it->second];
}

// Each font is tried with its alternatives before the next one, so a neighbouring shape in an
// earlier font beats the exact character in a later one.
std::optional<glyph> find(const std::vector<font>& fonts, char32_t u) {
    for (const font& f : fonts) {
        if (auto g = find_in(f, u)) {
            return g;
        }
    }
    return std::nullopt;
}

std::optional<font> load_font(const char* name, std::size_t height) {
    auto data = read_file(name);
    // Four bytes cover either format's magic number as well as the whole PSF 1 header.
    if (!data || data->size() < 4) {
        std::fprintf(stderr, "make_bios_font: cannot read %s\n", name);
        return std::nullopt;
    }
    // Stays empty for an unknown magic number, so that case shares the message below with a font
    // its parser refused.
    std::optional<font> f;
    if ((*data)[0] == 0x36 && (*data)[1] == 0x04) {
        f = parse_psf1(*data, height);
    } else if (le32(*data, 0) == 0x864ab572u) {
        f = parse_psf2(*data, height);
    }
    if (!f) {
        std::fprintf(stderr,
                     "make_bios_font: %s is not an 8 x %zu console font with a Unicode table\n",
                     name, height);
    }
    return f;
}

std::string base_name(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // name.
    return path.substr(path.find_last_of('/') + 1);
}

uint8_t mirrored(uint8_t row) {
    uint8_t out = 0;
    for (int b = 0; b < 8; ++b) {
        if ((row & (1 << b)) != 0) {
            // Bit b moves to bit 7 - b: C1h becomes 83h.
            out = static_cast<uint8_t>(out | 0x80 >> b);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t height = 8;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--height") {
        std::string h = argv[2];
        // Any other height becomes 0, which the test below answers with the usage text.
        height = h == "8" ? 8 : h == "16" ? 16 : 0;
        first = 3;
    }
    if (height == 0 || argc - first < 2) {
        std::fprintf(stderr,
                     "usage: make_bios_font [--height 8|16] OUTPUT.cpp FONT.psf[.gz] "
                     "[FONT.psf[.gz] ...]\n");
        return 2;
    }
    const char* output = argv[first];
    std::vector<font> fonts;
    std::string names;
    for (int i = first + 1; i < argc; ++i) {
        // One bad font ends the run, even if the others could fill the table.
        auto f = load_font(argv[i], height);
        if (!f) {
            return 1;
        }
        fonts.push_back(std::move(*f));
        names += (names.empty() ? "" : ", ") + base_name(argv[i]);
    }

    std::array<glyph, 256> table{};
    std::string blank;
    // Code 0 is left out and keeps the zero rows it was given above.
    for (std::size_t code = 1; code < 256; ++code) {
        if (auto g = find(fonts, pc_charset[code])) {
            table[code] = *g;
        } else if (auto n = find(fonts, 0x00ac); n && pc_charset[code] == 0x2310) {
            // The reversed not sign is the not sign seen in a mirror.
            for (std::size_t row = 0; row < height; ++row) {
                table[code][row] = mirrored((*n)[row]);
            }
        } else {
            // Collected for every code, but only those from 128 up can reach the output's comment,
            // apart from the space: the next loop stops the run for the rest.
            blank += (blank.empty() ? "" : ", ") + std::to_string(code);
        }
    }
    for (std::size_t code = 1; code < 128; ++code) {
        // A glyph that a font has but leaves empty counts as missing too. This runs before the
        // output is opened, so a failure here leaves an existing file untouched.
        if (table[code] == glyph{} && code != 32) {
            std::fprintf(stderr, "make_bios_font: no font has a glyph for code %zu\n", code);
            return 1;
        }
    }

    const std::string size = "8 x " + std::to_string(height);
    // The height also picks the array's name, so one run defines one of the two tables.
    const std::string array = height == 8 ? "bios_font_glyphs" : "vga_font_glyphs";
    std::ofstream out(output);
    out << "// The BIOS's " << size << " character table, codes 0 to 255 of the PC character\n"
        << "// set, made by tools/make_bios_font from the console fonts " << names << ".\n";
    if (!blank.empty()) {
        out << "// No font has a glyph for codes " << blank << ": they are blank.\n";
    }
    out << "\n#include \"platform/bios_font.h\"\n\nnamespace pc {\n\n"
        << "const uint8_t " << array << "[256][" << height << "] = {\n";
    for (std::size_t code = 0; code < 256; ++code) {
        out << "    {";
        // Only the rows in use are written, not the zero rows that pad an 8-row glyph.
        for (std::size_t row = 0; row < height; ++row) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x", table[code][row]);
            out << hex << (row + 1 < height ? ", " : "");
        }
        out << "},  // " << code << "\n";
    }
    out << "};\n\n}  // namespace pc\n";
    // Closing first flushes the buffered text, so the test below also catches a write that fails
    // only at the end, such as on a full disk. A file that could not be opened shows up there as
    // well.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_bios_font: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
