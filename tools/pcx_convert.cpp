// vga3d-pcx: a PNG picture of 320 x 200 as the PCX file vga3d's load_pcx
// reads (one plane of 8 bits a pixel, run-length encoded, 256 colours in
// the last 768 bytes). Pictures that are to share one palette (a backdrop
// and its sprite sheets) are mapped to a palette file or to another
// picture's palette; else the picture gets a palette of its own. Anything
// ImageMagick reads comes in through PNG: convert photo.jpg png:- |
// vga3d-pcx - photo.pcx.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/record/replaced_file.h"
#include "host/terminal/outside_text.h"
#include "tools/palette_match.h"
#include "tools/pcx_writer.h"
#include "tools/png_picture.h"

namespace {

using palette_match::rgb;

// Main turns the command line into an arguments struct and convert does the rest: it reads, maps
// and writes. A step that goes wrong returns a failure, and convert hands the first one up to
// main, which prints it and exits with 2. A palette travels as two parallel lists of 256 entries,
// the colours as shown, which pixels are matched against, and the 8-bit colours that go into the
// file. The output is opened last, after reading, mapping and encoding, so a refused input leaves
// it untouched.
constexpr int bad_usage = 2;
constexpr int width = 320;
constexpr int height = 200;

constexpr const char* usage_text =
    "Usage: vga3d-pcx [--palette FILE.pal | --palette-of PICTURE.pcx] INPUT.png OUTPUT.pcx\n"
    "Writes a 320 x 200 PNG picture as the 256-colour PCX file that vga3d's\n"
    "load_pcx reads. INPUT.png may be - for standard input, so that anything\n"
    "ImageMagick reads comes in through it:\n"
    "  convert photo.jpg -resize 320x200^ -gravity center -extent 320x200 png:- |\n"
    "    vga3d-pcx - photo.pcx\n"
    "and OUTPUT.pcx may be - for standard output. The input is never written.\n"
    "\n"
    "  --palette FILE.pal       map the colours to this palette file (256 lines of\n"
    "                           red, green and blue, each 0 to 63, as standard.pal)\n"
    "  --palette-of PICTURE.pcx map them to that picture's palette, so that both\n"
    "                           show in one palette (a backdrop and its sprite sheet)\n"
    "  --help, --version\n"
    "\n"
    "Without either, an indexed PNG keeps its indices and palette, and any other\n"
    "picture gets a palette of its own: its colours as the VGA shows them (6 bits\n"
    "each), or 256 of them chosen by median cut when it has more. A transparent\n"
    "pixel (alpha below 128) becomes colour 0, the sprites' transparent colour,\n"
    "and then no other pixel does. Each colour mapped to a palette takes the\n"
    "nearest entry.\n"
    "\n"
    "Exit status: 0 when written, 2 for a bad argument or a file that cannot be\n"
    "read, is not the kind asked for, or cannot be written.\n";

struct arguments {
    std::string input;
    std::string output;
    std::string palette_file;  // --palette
    std::string palette_of;    // --palette-of
};

// What the program says before it ends with status 2.
struct failure {
    std::string message;
};

failure fail(std::string message) {
    return failure{std::move(message)};
}

std::string shown(const std::string& path) {
    return path == "-" ? std::string("standard input") : host::shown_path(path);
}

// The whole file, or the reason it cannot be read.
std::optional<failure> read_whole(const std::string& path, std::size_t limit,
                                  std::vector<uint8_t>& bytes) {
    struct stat s {};
    // On Linux fopen can open a folder and only the read fails, so folders are told apart first.
    // When stat fails, fopen is left to give the reason.
    if (stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) {
        return fail(shown(path) + " is a folder, not a file");
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return fail("cannot read " + shown(path) + ": " + std::strerror(errno));
    }
    // One byte more than the limit is asked for: a file of exactly limit bytes passes, while a
    // longer one fills the extra byte and is refused below without being read whole.
    bytes.assign(limit + 1, 0);
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    bool error = std::ferror(file) != 0;
    std::fclose(file);
    bytes.resize(got);
    if (error) {
        return fail("cannot read " + shown(path));
    }
    if (got > limit) {
        return fail(shown(path) + " is too large to be a palette");
    }
    return std::nullopt;
}

// A palette file as load_palette_file reads it, but only a complete one:
// 256 entries of three numbers, each 0 to 63.
std::optional<failure> read_palette_file(const std::string& path, std::vector<rgb>& shown_colours,
                                         std::vector<rgb>& written) {
    std::vector<uint8_t> bytes;
    if (auto f = read_whole(path, 1 << 20, bytes)) {
        return f;
    }
    const std::string text(bytes.begin(), bytes.end());
    const std::string what =
        "; a palette file holds 256 lines of red, green and blue, each 0 to 63";
    std::vector<int> numbers;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // Counted at the newline itself, before it is skipped as a blank, so that an error names
        // the line its word stands on. Otherwise a line break parts numbers just as a space does:
        // 768 numbers are required, not three to a line.
        if (c == '\n') {
            ++line;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        std::size_t end = text.find_first_of(" \t\r\n", i);
        std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        // With at most three digits stoi sees 999 at the largest and cannot throw. Signs, points
        // and longer words such as 0063 become -1 and are refused along with values above 63.
        bool digits = !word.empty() && word.size() <= 3 &&
                      word.find_first_not_of("0123456789") == std::string::npos;
        int value = digits ? std::stoi(word) : -1;
        if (value < 0 || value > 63) {
            return fail(shown(path) + ":" + std::to_string(line) + ": " + host::quoted(word) +
                        " is no colour component" + what);
        }
        if (numbers.size() == 768) {
            return fail(shown(path) + ":" + std::to_string(line) + ": more than 256 entries" +
                        what);
        }
        numbers.push_back(value);
        i = end == std::string::npos ? text.size() : end;
    }
    if (numbers.size() != 768) {
        return fail(shown(path) + " holds " + std::to_string(numbers.size()) + " numbers, not 768" +
                    what);
    }
    for (std::size_t e = 0; e < 256; ++e) {
        rgb c{static_cast<uint8_t>(numbers[3 * e]), static_cast<uint8_t>(numbers[3 * e + 1]),
              static_cast<uint8_t>(numbers[3 * e + 2])};
        shown_colours.push_back(c);
        // 6 bits widened to 8 by repeating the top two below: 63 becomes 252 | 3 = 255 and 32
        // becomes 128 | 2 = 130. Shifted right by 2 they are 63 and 32 again, so the palette shows
        // as the file gave it.
        written.push_back({static_cast<uint8_t>(c[0] << 2 | c[0] >> 4),
                           static_cast<uint8_t>(c[1] << 2 | c[1] >> 4),
                           static_cast<uint8_t>(c[2] << 2 | c[2] >> 4)});
    }
    return std::nullopt;
}

// The palette of a 256-colour PCX file, its 768 bytes as they stand.
std::optional<failure> read_pcx_palette(const std::string& path, std::vector<rgb>& shown_colours,
                                        std::vector<rgb>& written) {
    std::vector<uint8_t> bytes;
    if (auto f = read_whole(path, 16 << 20, bytes)) {
        return f;
    }
    constexpr std::size_t palette_bytes = 768;
    // 897 bytes at least: header, marker byte and palette. This test comes first because the next
    // one reads byte 65 and counts back 769 bytes from the end.
    if (bytes.size() < 128 + 1 + palette_bytes || bytes[0] != 0x0a) {
        return fail(shown(path) + " is no PCX file");
    }
    // Byte 3 holds the bits a pixel, byte 65 the planes, and 0Ch stands right before the palette.
    // The pixels are not decoded, so a picture of another size can lend its palette too.
    if (bytes[3] != 8 || bytes[65] != 1 || bytes[bytes.size() - palette_bytes - 1] != 0x0c) {
        return fail(shown(path) + " is a PCX file of " + std::to_string(bytes[65]) +
                    " plane(s) of " + std::to_string(bytes[3]) +
                    " bits a pixel without a 256-colour palette; the pictures vga3d loads "
                    "have one plane of 8 bits and that palette (vga3d-pcx writes them)");
    }
    for (std::size_t e = 0; e < 256; ++e) {
        const uint8_t* p = bytes.data() + bytes.size() - palette_bytes + 3 * e;
        rgb c{p[0], p[1], p[2]};
        written.push_back(c);
        shown_colours.push_back(palette_match::shown(c));
    }
    return std::nullopt;
}

std::optional<failure> read_picture(const std::string& path, png_picture::picture& picture) {
    std::FILE* file = stdin;
    if (path != "-") {
        struct stat s {};
        if (stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) {
            return fail(shown(path) + " is a folder, not a picture");
        }
        file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            return fail("cannot read " + shown(path) + ": " + std::strerror(errno));
        }
    }
    std::string error;
    bool read = png_picture::read(file, picture, error);
    if (file != stdin) {
        std::fclose(file);
    }
    // Compared word for word with the text png_picture::read sets when the signature does not
    // match; rewording it there alone would lose this hint.
    if (!read && error == "no PNG file") {
        return fail(shown(path) +
                    " is no PNG file; give other pictures through ImageMagick, as "
                    "convert picture.jpg png:- | vga3d-pcx - picture.pcx");
    }
    // The width is set once the header has been read, so 0 means the size is unknown. When it is
    // known the size test goes first: a picture refused as too large is told its size and how to
    // change it, and one of the right size but damaged further on reaches the last test.
    if (!read && picture.width == 0) {
        return fail(shown(path) + ": " + error);
    }
    if (picture.width != width || picture.height != height) {
        return fail(shown(path) + " is " + std::to_string(picture.width) + " x " +
                    std::to_string(picture.height) +
                    " pixels; the pictures vga3d loads are 320 x 200. Make it that size "
                    "first, for example: convert " +
                    (path == "-" ? std::string("picture.png") : shown(path)) +
                    " -resize 320x200^ -gravity center -extent 320x200 picture-320.png");
    }
    if (!read) {
        return fail(shown(path) + ": " + error);
    }
    return std::nullopt;
}

// 127 counts as transparent, 128 as opaque. Both own_palette and map_to ask here, so that they
// agree on whether colour 0 is kept.
bool transparent(const std::array<uint8_t, 4>& pixel) {
    return pixel[3] < 128;
}

// The picture's pixels as indices of `shown_colours`, colour 0 kept for
// its transparent pixels when it has any.
void map_to(const png_picture::picture& picture, const std::vector<rgb>& shown_colours,
            pcx::image& out) {
    bool any_transparent = false;
    for (const auto& p : picture.rgba) {
        any_transparent = any_transparent || transparent(p);
    }
    const int first = any_transparent ? 1 : 0;
    // One slot for each of the 64 x 64 x 64 = 262144 shown colours, so the palette is searched
    // once for a colour, however many pixels have it. 16 bits hold -1, not yet looked up, beside 0
    // to 255.
    std::vector<int16_t> cache(1 << 18, -1);  // by colour as shown
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        const auto& p = picture.rgba[i];
        if (transparent(p)) {
            out.pixels[i] = 0;
            continue;
        }
        rgb s = palette_match::shown({p[0], p[1], p[2]});
        // The 6-bit components side by side: 10, 20, 30 gives 40960 + 1280 + 30 = 42270, and 63,
        // 63, 63 the last slot. Being a reference, index fills the cache when it is assigned
        // below.
        int16_t& index = cache[static_cast<std::size_t>(s[0] << 12 | s[1] << 6 | s[2])];
        if (index < 0) {
            index = static_cast<int16_t>(palette_match::nearest(shown_colours, s, first));
        }
        out.pixels[i] = static_cast<uint8_t>(index);
    }
}

// A palette of the picture's own colours: its 256 entries as written and
// as shown, colour 0 kept for transparent pixels when there are any.
void own_palette(const png_picture::picture& picture, std::vector<rgb>& shown_colours,
                 std::vector<rgb>& written) {
    std::vector<rgb> colours;
    bool any_transparent = false;
    for (const auto& p : picture.rgba) {
        if (transparent(p)) {
            any_transparent = true;
        } else {
            colours.push_back({p[0], p[1], p[2]});
        }
    }
    if (any_transparent) {
        // Has to be the first entry added, as it is the kept one; make_palette then gets room for
        // 255. Its black matches no opaque pixel, since map_to starts its search at 1.
        written.push_back({0, 0, 0});
    }
    for (const rgb& c : palette_match::make_palette(colours, any_transparent ? 255 : 256)) {
        written.push_back(c);
    }
    for (const rgb& c : written) {
        shown_colours.push_back(palette_match::shown(c));
    }
    // Filled up because convert copies 256 entries without asking the size. Ten colours leave 246
    // black entries at the end; a black pixel still gets its own entry, as nearest takes the
    // lowest of equals.
    written.resize(256, rgb{0, 0, 0});
    shown_colours.resize(256, rgb{0, 0, 0});
}

// Compares device and inode, so links and other spellings of a path are seen through. False when
// either cannot be looked up, as with an output that does not exist yet.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::optional<failure> write_pcx(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path == "-") {
        // The flush is part of the test: stdout is buffered, and a full disk may show only when
        // the bytes leave the buffer.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0) {
            return fail(std::string("cannot write standard output: ") + std::strerror(errno));
        }
        return std::nullopt;
    }
    host::replaced_file file;
    std::string error;
    if (!file.begin(path, error)) {
        return fail("cannot write " + shown(path) + ": " + error);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped, and a
        // call interrupted by a signal is made again. The failures return before commit.
        ssize_t n = ::write(file.fd(), bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return fail("cannot write " + shown(path) + ": " + std::strerror(errno));
        }
        written += static_cast<std::size_t>(n);
    }
    if (!file.commit(error)) {
        return fail("cannot write " + shown(path) + ": " + error);
    }
    return std::nullopt;
}

std::optional<failure> convert(const arguments& a) {
    // Done before anything is read. An empty name is an option not given, and - is a stream, not a
    // path. Comparing the names as text covers equal names that stat cannot look up.
    for (const std::string* source : {&a.input, &a.palette_file, &a.palette_of}) {
        if (!source->empty() && *source != "-" && a.output != "-" &&
            (same_file(*source, a.output) || *source == a.output)) {
            return fail(shown(a.output) +
                        " is a file this conversion reads; name another file to write");
        }
    }
    std::vector<rgb> shown_colours;
    std::vector<rgb> written;
    if (!a.palette_file.empty()) {
        if (auto f = read_palette_file(a.palette_file, shown_colours, written)) {
            return f;
        }
    } else if (!a.palette_of.empty()) {
        if (auto f = read_pcx_palette(a.palette_of, shown_colours, written)) {
            return f;
        }
    }
    png_picture::picture picture;
    if (auto f = read_picture(a.input, picture)) {
        return f;
    }
    pcx::image out;
    // Empty means that no palette was asked for, as both readers add 256 entries or fail. An
    // indexed picture then goes through unmatched: pixel 7 stays 7, and entries past a shorter PNG
    // palette stay black, as the image starts out.
    if (written.empty() && picture.indexed) {
        out.pixels = picture.indices;
        for (std::size_t e = 0; e < 256 && e < picture.palette.size(); ++e) {
            out.palette[e] = picture.palette[e];
        }
    } else {
        if (written.empty()) {
            own_palette(picture, shown_colours, written);
        }
        map_to(picture, shown_colours, out);
        for (std::size_t e = 0; e < 256; ++e) {
            out.palette[e] = written[e];
        }
    }
    return write_pcx(a.output, pcx::encode(out));
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "vga3d-pcx: %s\nTry 'vga3d-pcx --help' for more.\n", message.c_str());
    return bad_usage;
}

}  // namespace

int main(int argc, char** argv) {
    arguments a;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("vga3d-pcx (vga3d) %s\n", VGA3D_VERSION);
            return 0;
        }
        // Without an = name is the whole argument, so a longer arg has its value attached:
        // --palette=a.pal gives a.pal. Otherwise the next argument is taken, whatever it looks
        // like. Both --palette= and a last --palette leave the value empty and are refused.
        std::string name = arg.substr(0, arg.find('='));
        if (name == "--palette" || name == "--palette-of") {
            std::string value;
            if (arg.size() > name.size()) {
                value = arg.substr(name.size() + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            }
            if (value.empty()) {
                return usage_error(name + " expects a file");
            }
            std::string& slot = name == "--palette" ? a.palette_file : a.palette_of;
            if (!slot.empty()) {
                return usage_error(name + " is given twice");
            }
            slot = value;
            continue;
        }
        // A lone - has size 1 and goes on to the file names, as standard input or output.
        if (arg.size() > 1 && arg[0] == '-') {
            return usage_error("unknown option " + host::quoted(arg));
        }
        files.push_back(arg);
    }
    if (!a.palette_file.empty() && !a.palette_of.empty()) {
        return usage_error("--palette and --palette-of each give the palette; give one");
    }
    if (files.size() != 2) {
        return usage_error(
            "expects the picture to read and the PCX file to write, "
            "INPUT.png OUTPUT.pcx");
    }
    a.input = files[0];
    a.output = files[1];
    if (auto f = convert(a)) {
        std::fprintf(stderr, "vga3d-pcx: %s\n", f->message.c_str());
        return bad_usage;
    }
    return 0;
}
