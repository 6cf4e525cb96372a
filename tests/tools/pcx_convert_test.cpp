// vga3d-pcx makes PCX files that load_pcx reads back to the picture given:
// an indexed PNG to the same indices and palette, any other to the same
// colours as the VGA shows them (or the nearest of a given palette); and
// it refuses what it cannot convert with status 2, writing nothing and
// never its input.

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/palette_file.h"
#include "graphics/pcx.h"
#include "host/record/screenshot.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/host/run.h"

namespace {

using rgba = std::array<uint8_t, 4>;
using rgb = std::array<uint8_t, 3>;

// An 8-bit red, green, blue and alpha PNG of the given size.
bool write_rgba_png(const std::string& path, int w, int h, const std::vector<rgba>& pixels) {
    // Zeroed first, because libpng's simplified interface wants the fields it is not given, its
    // opaque pointer among them, to be null.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // The zero row stride tells libpng that the rows are packed, top row first, so `pixels` must
    // hold w * h entries. The null is the colour map, which RGBA does not use. Nonzero means
    // written.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// Cuts 8-bit components to the 6 bits the VGA's palette holds, the scale of loaded::colors: 255
// becomes 63, 200 becomes 50.
rgb shown(rgb c) {
    return {static_cast<uint8_t>(c[0] >> 2), static_cast<uint8_t>(c[1] >> 2),
            static_cast<uint8_t>(c[2] >> 2)};
}

// A PCX file as the library loads it: its pixels and palette (0..63).
struct loaded {
    bool ok = false;
    std::vector<uint8_t> pixels;
    std::vector<rgb> colors;
};

// Loads the file through the library and copies the result out, so that nothing in `loaded`
// depends on the library's picture, which is deleted before the return.
loaded load(const std::string& path) {
    pc::power_on();
    pcx_picture picture{};
    create_picture(&picture);
    ::testing::internal::CaptureStdout();
    load_pcx(path.c_str(), &picture, 0);
    std::string said = ::testing::internal::GetCapturedStdout();
    loaded out;
    // Both are needed: a load that sets `loaded` but prints something still counts as failed.
    out.ok = picture.loaded == 1 && said.empty();
    // 320 x 200 pixels, one byte each. They are fetched with far_read because the picture holds
    // them behind a far pointer.
    out.pixels.resize(64000);
    far_read(out.pixels.data(), picture.pixels, 64000);
    for (const rgb_color& c : picture.colors) {
        out.colors.push_back({c.red, c.green, c.blue});
    }
    delete_picture(&picture);
    return out;
}

// Gives each test a temporary folder of its own, which is removed afterwards. The tool runs in
// that folder, so tests hand it bare names such as "in.png", while the test's own reads and writes
// go through file(), which puts the folder in front.
class pcx_convert_test : public ::testing::Test {
  protected:
    void SetUp() override { dir = test::make_temp_dir(); }
    void TearDown() override {
        // Recursive, since a test may leave a folder inside; the quotes keep a path with spaces in
        // one piece.
        std::system(("rm -rf '" + dir + "'").c_str());
        pc::power_on();
    }
    test::run_result convert(const std::vector<std::string>& args) {
        // The tool's path comes first, as argv[0]; the arguments follow in the order given.
        std::vector<std::string> argv{PCX_TOOL_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return test::run(argv, dir);
    }
    std::string file(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

// Our own screenshots are indexed PNG files: a picture taken of the screen
// comes back through vga3d-pcx and load_pcx as the same indices and colours.
TEST_F(pcx_convert_test, an_indexed_png_keeps_its_indices_and_palette) {
    auto picture = std::make_unique<pc::picture>();
    picture->width = 320;
    picture->height = 200;
    for (int i = 0; i < 64000; ++i) {
        // Since 7 is odd, 256 neighbouring pixels of a row take all 256 indices, and i / 320
        // shifts each row by one more. Pixel 0 gets 0, pixel 1 gets 7, and pixel 320, the first of
        // the second row, gets 2241 % 256 = 193.
        picture->pixels[static_cast<std::size_t>(i)] =
            static_cast<uint8_t>((i * 7 + i / 320) % 256);
    }
    for (int e = 0; e < 256; ++e) {
        // No two entries are alike: those with equal red and green are 64 apart, and so differ by
        // 16 in blue. Entry 1 is (1, 62, 0) and entry 65 is (1, 62, 16). A reordered palette
        // therefore fails the comparison below. Components stay within 0..63.
        picture->palette[static_cast<std::size_t>(e)] = {static_cast<uint8_t>(e % 64),
                                                         static_cast<uint8_t>(63 - e % 64),
                                                         static_cast<uint8_t>(e / 4)};
    }
    std::string error;
    ASSERT_TRUE(host::write_png(*picture, file("shot.png"), error)) << error;
    test::run_result r = convert({"shot.png", "shot.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    loaded back = load(file("shot.pcx"));
    ASSERT_TRUE(back.ok);
    // Indices are compared, not colours: a file that showed the same picture with its palette
    // reordered would fail here.
    EXPECT_TRUE(std::equal(back.pixels.begin(), back.pixels.end(), picture->pixels.begin()));
    for (int e = 0; e < 256; ++e) {
        const auto& p = picture->palette[static_cast<std::size_t>(e)];
        EXPECT_EQ(back.colors[static_cast<std::size_t>(e)], (rgb{p[0], p[1], p[2]})) << e;
    }
}

// Pictures of other kinds: each pixel loads as the colour the VGA shows for
// it, or the nearest the palette has; transparent pixels as colour 0.
TEST_F(pcx_convert_test, other_pictures_load_as_the_colours_they_show) {
    palette standard{};
    ASSERT_EQ(load_palette_file(VGA3D_SOURCE_DIR "/data/standard.pal", &standard), 1);
    // One picture to convert: the options that go before the file names, the source pixel at each
    // position, and how far a loaded colour may be off.
    struct picture_case {
        const char* what;
        std::vector<std::string> options;
        std::function<rgba(int x, int y)> pixel;
        int tolerance;  // the largest difference of a component as shown
    };
    // Widens a palette entry from 6 bits to 8 by repeating its top bits at the bottom: 63 becomes
    // 255, 32 becomes 130. shown() shifts the added bits out again, so the round trip is exact and
    // the last case can ask for a tolerance of 0.
    auto standard_colour = [&](int e) {
        const rgb_color& c = standard.colors[e];
        return rgba{static_cast<uint8_t>(c.red << 2 | c.red >> 4),
                    static_cast<uint8_t>(c.green << 2 | c.green >> 4),
                    static_cast<uint8_t>(c.blue << 2 | c.blue >> 4), 255};
    };
    const picture_case cases[] = {
        {"200 colours",
         {},
         [](int x, int y) {
             // Blocks of 16 x 20 pixels, 20 across and 10 down, number the colours 0 to 199, few
             // enough for one palette to hold exactly. At x 40, y 25 the number is 2 + 20 = 22,
             // which gives (22, 233, 66).
             int c = (x / 16 + 20 * (y / 20)) % 200;
             return rgba{static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                         static_cast<uint8_t>(c * 3 % 256), 255};
         },
         0},
        {"a sprite sheet with transparent cells",
         {},
         [](int x, int y) {
             // Every 17th column and row is transparent, a grid around cells of 16 x 16. The cells
             // use 8 greens and 16 blues, 128 colours at most, so they too must come back exactly.
             // Grid pixels keep varying colours under alpha 0, which must not matter.
             bool inside = x % 17 != 0 && y % 17 != 0;
             return rgba{0, static_cast<uint8_t>(x % 17 % 8 * 30),
                         static_cast<uint8_t>(y % 17 * 15), static_cast<uint8_t>(inside ? 255 : 0)};
         },
         0},
        {"thousands of colours",
         {},
         [](int x, int y) {
             // Two gradients and a diagonal give far more colours than 256 entries can hold, so
             // some error is unavoidable. The tolerance of 12 is in steps of the 0..63 scale.
             return rgba{static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y * 255 / 199),
                         static_cast<uint8_t>((x + y) % 256), 255};
         },
         12},
        {"the standard palette's own colours",
         {"--palette", VGA3D_SOURCE_DIR "/data/standard.pal"},
         [&](int x, int y) { return standard_colour((x / 20 + 16 * (y / 12)) % 256); },
         0},
    };
    for (const picture_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<rgba> pixels;
        // Row by row, so that index y * 320 + x means the same pixel here and in the loaded
        // picture.
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                pixels.push_back(c.pixel(x, y));
            }
        }
        ASSERT_TRUE(write_rgba_png(file("in.png"), 320, 200, pixels));
        // The cases share both file names, so from the second on the tool has to replace an
        // out.pcx that is already there.
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"in.png", "out.pcx"});
        test::run_result r = convert(args);
        ASSERT_EQ(r.status, 0) << r.err;
        loaded back = load(file("out.pcx"));
        ASSERT_TRUE(back.ok);
        int worst = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const rgba& p = pixels[i];
            // The pictures above use alpha 0 and 255 only, so a threshold between them separates
            // the two kinds cleanly.
            if (p[3] < 128) {
                ASSERT_EQ(back.pixels[i], 0) << i;
                continue;
            }
            // Compared on the 0..63 scale, through the palette of the file: which index the tool
            // chose does not matter here.
            rgb want = shown({p[0], p[1], p[2]});
            rgb got = back.colors[back.pixels[i]];
            for (int a = 0; a < 3; ++a) {
                worst = std::max(worst, std::abs(int{want[a]} - int{got[a]}));
            }
        }
        // Checked once for the whole picture, so that a bad conversion gives one failure and not
        // thousands.
        EXPECT_LE(worst, c.tolerance);
    }
}

// A sprite sheet mapped to a backdrop's palette has that palette, byte for
// byte, and its transparent pixels are colour 0 and only they.
TEST_F(pcx_convert_test, a_sheet_takes_the_palette_of_another_picture) {
    // Transparent throughout, then every third pixel opaque: the two kinds alternate closely along
    // each row.
    std::vector<rgba> pixels(64000, rgba{0, 0, 0, 0});
    for (int i = 0; i < 64000; i += 3) {
        pixels[static_cast<std::size_t>(i)] = rgba{200, 40, 40, 255};
    }
    ASSERT_TRUE(write_rgba_png(file("sheet.png"), 320, 200, pixels));
    const std::string backdrop_path = VGA3D_SOURCE_DIR "/data/backdrop.pcx";
    test::run_result r = convert({"--palette-of", backdrop_path, "sheet.png", "sheet.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string backdrop = test::read_text(backdrop_path);
    std::string sheet = test::read_text(file("sheet.pcx"));
    // A 256-colour PCX file ends with a marker byte and 256 x 3 palette bytes, 769 in all. A
    // shorter file would make the unsigned subtraction below wrap, and substr throw.
    ASSERT_GT(sheet.size(), 769u);
    EXPECT_EQ(sheet.substr(sheet.size() - 769), backdrop.substr(backdrop.size() - 769));
    loaded back = load(file("sheet.pcx"));
    ASSERT_TRUE(back.ok);
    for (std::size_t i = 0; i < 64000; ++i) {
        // Holds both ways: a transparent pixel is index 0, and an opaque one is never 0, even if
        // entry 0 were the nearest colour.
        ASSERT_EQ(back.pixels[i] == 0, pixels[i][3] == 0) << i;
    }
}

TEST_F(pcx_convert_test, what_cannot_be_converted_is_refused_and_nothing_written) {
    std::vector<rgba> small(640 * 400, rgba{1, 2, 3, 255});
    ASSERT_TRUE(write_rgba_png(file("big.png"), 640, 400, small));
    std::vector<rgba> right(320 * 200, rgba{1, 2, 3, 255});
    ASSERT_TRUE(write_rgba_png(file("in.png"), 320, 200, right));
    test::write_text(file("photo.jpg"), "\xff\xd8\xff\xe0 not a PNG");
    test::write_text(file("bad.pal"), "0 0 0\n300 1 2\n");
    test::write_text(file("short.pal"), "0 0 0\n1 2 3\n");
    // The 4 + 61 bytes in front put the \x04 at offset 65, where a PCX header keeps its plane
    // count; the byte at offset 3 gives the bits a pixel. Hence "4 plane(s) of 1 bits" in the
    // message expected below.
    test::write_text(file("planes.pcx"), std::string("\x0a\x05\x01\x01", 4) +
                                             std::string(61, '\0') + "\x04" +
                                             std::string(1000, '\0'));
    // Named like a picture, so that it is refused for being a folder and not for its name.
    std::system(("mkdir '" + file("folder.png") + "'").c_str());
    struct bad_case {
        std::vector<std::string> args;
        std::string message;    // what standard error begins with
        std::string unwritten;  // a file that must not come to be, if any
    };
    // Some cases also fix which complaint wins. With bad.pal as both palette and output, the clash
    // is reported and not the 300 inside it; with both palette options, the options are reported
    // and neither file. "./in.png" shows that another spelling of the input's name is still
    // recognised.
    const bad_case cases[] = {
        {{"big.png", "out.pcx"},
         "vga3d-pcx: big.png is 640 x 400 pixels; the pictures vga3d loads are 320 x 200.",
         "out.pcx"},
        {{"photo.jpg", "out.pcx"}, "vga3d-pcx: photo.jpg is no PNG file;", "out.pcx"},
        {{"none.png", "out.pcx"}, "vga3d-pcx: cannot read none.png: No such file", "out.pcx"},
        {{"folder.png", "out.pcx"}, "vga3d-pcx: folder.png is a folder", "out.pcx"},
        {{"in.png", "in.png"}, "vga3d-pcx: in.png is a file this conversion reads", ""},
        {{"in.png", "./in.png"}, "vga3d-pcx: ./in.png is a file this conversion reads", ""},
        {{"--palette", "bad.pal", "in.png", "bad.pal"},
         "vga3d-pcx: bad.pal is a file this conversion reads",
         ""},
        {{"--palette", "bad.pal", "in.png", "out.pcx"},
         "vga3d-pcx: bad.pal:2: '300' is no colour component",
         "out.pcx"},
        {{"--palette", "short.pal", "in.png", "out.pcx"},
         "vga3d-pcx: short.pal holds 6 numbers, not 768",
         "out.pcx"},
        {{"--palette-of", "planes.pcx", "in.png", "out.pcx"},
         "vga3d-pcx: planes.pcx is a PCX file of 4 plane(s) of 1 bits a pixel",
         "out.pcx"},
        {{"--palette-of", "in.png", "in.png", "out.pcx"},
         "vga3d-pcx: in.png is no PCX file",
         "out.pcx"},
        {{"--palette", "bad.pal", "--palette-of", "planes.pcx", "in.png", "out.pcx"},
         "vga3d-pcx: --palette and --palette-of each give the palette; give one",
         "out.pcx"},
        {{"--palette"}, "vga3d-pcx: --palette expects a file", ""},
        {{"--dither", "in.png", "out.pcx"}, "vga3d-pcx: unknown option '--dither'", "out.pcx"},
        {{"in.png"}, "vga3d-pcx: expects the picture to read and the PCX file to write", ""},
        {{"in.png", "no/such/folder/out.pcx"},
         "vga3d-pcx: cannot write no/such/folder/out.pcx",
         ""},
    };
    const std::string before = test::read_text(file("in.png"));
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.message);
        test::run_result r = convert(c.args);
        EXPECT_EQ(r.status, 2);
        // rfind from position 0 can match only at the start, so this asks whether standard error
        // begins with the message.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        if (!c.unwritten.empty()) {
            EXPECT_FALSE(test::file_exists(file(c.unwritten)));
        }
        // Checked after each case, so that damage to an input is pinned on the case that did it.
        EXPECT_EQ(test::read_text(file("in.png")), before);
        EXPECT_EQ(test::read_text(file("bad.pal")), "0 0 0\n300 1 2\n");
    }
    // The whole folder in name order: it also catches a temporary or half-written file under a
    // name no case mentions.
    EXPECT_EQ(test::names_in(dir),
              (std::vector<std::string>{"bad.pal", "big.png", "folder.png", "in.png", "photo.jpg",
                                        "planes.pcx", "short.pal"}));
}

}  // namespace
