/*
 * Tests loading 320 x 200 PCX pictures into a far buffer of 64001 bytes, and showing, copying and
 * deleting them. Real pictures are compared with decodings stored beside them; the other cases use
 * files built in memory from a header, run-length data, one following byte and a palette. A load
 * goes through a helper that returns what was printed, so an empty string stands for success. Bad
 * files must leave the earlier pixels, the colours and the memory behind the buffer unchanged, and
 * port traces show when the palette reaches the hardware.
 */
#include "graphics/pcx.h"

#include <png.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/double_buffer.h"
#include "platform/trace.h"
#include "tests/graphics/mode13h_fixture.h"
#include "tests/graphics/temp_dir.h"
#include "tools/pcx_writer.h"

namespace {

using bytes = std::vector<uint8_t>;

// Without the variable the paths are relative, so the tests then have to run from the top of the
// source tree.
std::string source_dir() {
    const char* dir = std::getenv("VGA3D_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ImageMagick's decoding of a picture: every pixel as 8-bit RGB, and the
// palette entries it read.
struct decoding {
    bytes rgb;
    // Entry i is at position i, in 8 bits per channel as the file has them; the loader's own
    // colours are these shifted right by two.
    std::vector<std::array<int, 3>> colormap;
};

// If the PNG cannot be read the result stays empty, and the caller stops on its check for 256
// colormap entries.
decoding read_decoding(const std::string& base) {
    decoding d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::string png = base + ".png";
    if (png_image_begin_read_from_file(&image, png.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << png;
        return d;
    }
    // The format has to be set between the two libpng calls: it selects the conversion to three
    // bytes per pixel, and PNG_IMAGE_SIZE on the next line depends on it.
    image.format = PNG_FORMAT_RGB;
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr), 0);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    std::ifstream in(base + ".colormap");
    int index = 0;
    std::array<int, 3> c{};
    while (in >> index >> c[0] >> c[1] >> c[2]) {
        // The indices must count up from 0 without a gap, because position in the vector stands
        // for the index afterwards.
        EXPECT_EQ(index, static_cast<int>(d.colormap.size()));
        d.colormap.push_back(c);
    }
    return d;
}

// A PCX file put together byte by byte: header, image data, marker, palette.
bytes pcx_file(const bytes& data, uint8_t after = 0x0c) {
    bytes file;
    file.reserve(128 + data.size() + 769);
    // The first header byte is the only one that is not zero; the loader accepts such a file, so
    // it does not depend on the sizes in the header.
    file.push_back(0x0a);
    file.resize(128);
    for (uint8_t b : data) {
        file.push_back(b);
    }
    file.push_back(after);
    for (int i = 0; i < 256; ++i) {
        // Each channel has its own formula, so a mix-up of channels is visible: entry 5 is 5, 250,
        // 80.
        file.push_back(static_cast<uint8_t>(i));
        file.push_back(static_cast<uint8_t>(255 - i));
        file.push_back(static_cast<uint8_t>(i ^ 0x55));
    }
    return file;
}

// `count` pixels of one value as runs of 63 and a remainder.
void add_runs(bytes& data, uint32_t count, uint8_t value) {
    // 64000 pixels become 1015 runs of 63 and one of 55, whose code byte is C0h + 55 = F7h. A
    // count of 0 adds nothing.
    while (count > 0) {
        uint32_t n = std::min<uint32_t>(count, 63);
        data.push_back(static_cast<uint8_t>(0xc0 + n));
        data.push_back(value);
        count -= n;
    }
}

class pcx_test : public mode13h_fixture {
  protected:
    void SetUp() override {
        mode13h_fixture::SetUp();
        create_picture(&picture);
        ASSERT_FALSE(far_is_null(picture.pixels));
    }

    std::string write(const bytes& file, const std::string& name = "test.pcx") {
        std::string path = dir.file(name);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the loader opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
        return path;
    }

    // The picture's buffer and what lies after it up to the segment's end.
    bytes pixels(uint32_t count = 64001) const { return window(picture.pixels, count); }

    // Loads and returns what was printed.
    std::string load(const std::string& path, int16_t set_palette = 0) {
        ::testing::internal::CaptureStdout();
        load_pcx(path.c_str(), &picture, set_palette);
        return ::testing::internal::GetCapturedStdout();
    }

    // Kept through a whole test, so a later load meets the pixels and colours of an earlier one.
    pcx_picture picture{};
    temp_dir dir;
};

TEST_F(pcx_test, pictures_other_programs_wrote_load_as_imagemagick_reads_them) {
    struct example {
        std::string pcx;
        std::string decoding;
    };
    const std::string data = source_dir() + "/tests/graphics/data/";
    const example examples[] = {
        {data + "magick_plasma.pcx", data + "magick_plasma"},
        {data + "magick_shapes.pcx", data + "magick_shapes"},
        {source_dir() + "/data/backdrop.pcx", data + "backdrop"},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.pcx);
        decoding d = read_decoding(e.decoding);
        ASSERT_EQ(d.colormap.size(), 256u);
        ASSERT_EQ(load(e.pcx), "");
        EXPECT_EQ(picture.loaded, 1);
        bytes file = read_file(e.pcx);
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + 128, picture.header));
        // The DAC takes 6 bits per channel, so the loader keeps the upper six of the eight in the
        // file: 255 becomes 63.
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(picture.colors[i].red, d.colormap[i][0] >> 2) << "entry " << i;
            EXPECT_EQ(picture.colors[i].green, d.colormap[i][1] >> 2) << "entry " << i;
            EXPECT_EQ(picture.colors[i].blue, d.colormap[i][2] >> 2) << "entry " << i;
        }
        bytes p = pixels();
        int wrong = 0;
        for (std::size_t i = 0; i < 64000; ++i) {
            // The PNG holds colours and no indices, so each loaded index is looked up in the
            // colormap and the colours are compared.
            const std::array<int, 3>& c = d.colormap[p[i]];
            // wrong++ is reached only for a pixel that differs, so it counts all of them while
            // messages stop after five.
            if ((c[0] != d.rgb[3 * i] || c[1] != d.rgb[3 * i + 1] || c[2] != d.rgb[3 * i + 2]) &&
                wrong++ < 5) {
                ADD_FAILURE() << "pixel " << i << " is index " << int{p[i]};
            }
        }
        EXPECT_EQ(wrong, 0);
        // The 64001st byte of the buffer takes the byte that follows the image data, here the
        // palette marker.
        EXPECT_EQ(p[64000], 0x0c);
    }
}

TEST_F(pcx_test, the_backdrop_has_runs_that_cross_line_ends) {
    // Keeps the case above honest: ImageMagick itself ends every run at the
    // end of a line, our sample backdrop does not.
    bytes file = read_file(source_dir() + "/data/backdrop.pcx");
    ASSERT_GT(file.size(), 128u + 769u);
    int crossing = 0;
    uint32_t count = 0;
    // Walks the data as a decoder would: a byte from C0h up is a count and the next byte its
    // value, anything lower is one pixel. Values do not matter here, so they are just skipped.
    for (std::size_t i = 128; count < 64000 && i + 1 < file.size(); ++i) {
        uint32_t run = 1;
        if (file[i] >= 0xc0) {
            run = file[i] - 0xc0u;
            ++i;
        }
        if (run > 0 && count / 320 != (count + run - 1) / 320) {
            ++crossing;
        }
        count += run;
    }
    EXPECT_GT(crossing, 10);
}

TEST_F(pcx_test, run_codes_and_the_byte_after_the_image) {
    struct example {
        const char* name;
        bytes lead;  // data first, then runs of 1s up to 64000 pixels
        uint32_t lead_pixels;
        uint8_t after;   // the byte after the image data
        bytes expected;  // pixels[0], pixels[1], ...
    };
    // C0h is a run of length zero, so its value 55h is consumed without being stored and 03h
    // becomes the first pixel. BFh is the largest byte that still stands for itself. The last row
    // ends in 05h instead of the marker 0Ch, and the picture must load all the same.
    const example examples[] = {
        {"C1h 07h is one pixel of 7", {0xc1, 0x07}, 1, 0x0c, {7, 1}},
        {"C0h stores nothing", {0xc0, 0x55, 0x03}, 1, 0x0c, {3, 1}},
        {"BFh is one pixel of 191", {0xbf}, 1, 0x0c, {191, 1}},
        {"FFh repeats 63 times", {0xff, 0x09}, 63, 0x0c, {9, 9}},
        {"a run to the last byte", {}, 0, 0x05, {1, 1}},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.name);
        bytes data = e.lead;
        // Together with the lead this makes exactly 64000 pixels, so the byte after the data lands
        // at index 64000.
        add_runs(data, 64000 - e.lead_pixels, 1);
        ASSERT_EQ(load(write(pcx_file(data, e.after))), "");
        EXPECT_EQ(picture.loaded, 1);
        bytes p = pixels();
        for (std::size_t i = 0; i < e.expected.size(); ++i) {
            EXPECT_EQ(p[i], e.expected[i]) << "pixel " << i;
        }
        EXPECT_EQ(p[63999], 1);
        EXPECT_EQ(p[64000], e.after);  // the 64001st byte
    }

    // A run may fill the 64001st byte itself.
    bytes data;
    add_runs(data, 63998, 1);
    // The run covers pixels 63998, 63999 and 64000, the last byte of the buffer, and so takes the
    // place of the byte after the data.
    data.insert(data.end(), {0xc3, 0x06});
    ASSERT_EQ(load(write(pcx_file(data))), "");
    EXPECT_EQ(picture.loaded, 1);
    EXPECT_EQ(pixels()[64000], 6);
}

TEST_F(pcx_test, the_palette_is_programmed_only_when_asked) {
    bytes data;
    add_runs(data, 64000, 1);
    std::string path = write(pcx_file(data));

    pc::trace_start();
    load(path, 0);
    // A load without the palette still fills picture.colors but does not touch a port.
    EXPECT_TRUE(pc::traced_ports().empty());
    EXPECT_EQ(picture.colors[5].red, 5 >> 2);
    EXPECT_EQ(picture.colors[5].green, 250 >> 2);
    EXPECT_EQ(picture.colors[255].red, 63);  // 255 / 4
    EXPECT_EQ(picture.colors[255].green, 0);
    EXPECT_EQ(picture.colors[4].red, 1);
    EXPECT_EQ(picture.colors[3].red, 0);

    pc::trace_start();
    load(path, 1);
    pc::trace_stop();
    std::vector<pc::port_access> expected;
    // Every entry is sent in full: the pixel mask at 3C6h, the index at 3C8h, then red, green and
    // blue at 3C9h. The order is compared too, so a change that relies on the DAC advancing its
    // index by itself fails here.
    for (int i = 0; i < 256; ++i) {
        expected.push_back({0x3c6, 0xff, true});
        expected.push_back({0x3c8, static_cast<uint8_t>(i), true});
        expected.push_back({0x3c9, picture.colors[i].red, true});
        expected.push_back({0x3c9, picture.colors[i].green, true});
        expected.push_back({0x3c9, picture.colors[i].blue, true});
    }
    EXPECT_EQ(pc::traced_ports(), expected);
    rgb_color back{};
    // Read back after the trace has stopped, so these port reads are not part of the comparison.
    // Entry 77 comes back as 19, 44, 6.
    get_color(77, &back);
    EXPECT_EQ(back.red, 77 >> 2);
    EXPECT_EQ(back.green, (255 - 77) >> 2);
    EXPECT_EQ(back.blue, (77 ^ 0x55) >> 2);
}

// A picture loaded without its palette programs the DAC later exactly as a
// load that asked for it would have.
TEST_F(pcx_test, a_picture_s_palette_is_programmed_later_as_a_load_would) {
    bytes data;
    add_runs(data, 64000, 1);
    std::string path = write(pcx_file(data));
    pc::trace_start();
    load(path, 1);
    // Copied now, because the trace is started again before the second programming.
    std::vector<pc::port_access> by_load = pc::traced_ports();
    load(path, 0);
    // Blackens the whole DAC, so the colours read at the end can only come from
    // use_picture_palette.
    for (int16_t i = 0; i < 256; ++i) {
        rgb_color black{};
        set_color(i, &black);
    }
    pc::trace_start();
    use_picture_palette(&picture);
    pc::trace_stop();
    EXPECT_EQ(pc::traced_ports(), by_load);
    for (int16_t i = 0; i < 256; ++i) {
        rgb_color shown{};
        get_color(i, &shown);
        ASSERT_EQ(shown.red, picture.colors[i].red) << i;
        ASSERT_EQ(shown.green, picture.colors[i].green) << i;
        ASSERT_EQ(shown.blue, picture.colors[i].blue) << i;
    }
}

TEST_F(pcx_test, bad_files_change_nothing_and_say_so) {
    // A good picture first, so that the bad ones have something to spoil.
    bytes good;
    add_runs(good, 64000, 4);
    ASSERT_EQ(load(write(pcx_file(good), "good.pcx")), "");
    ASSERT_EQ(picture.loaded, 1);
    far_ptr guard_block = far_alloc(1000);
    far_fill(guard_block, 0xee, 1000);
    const bytes before = pixels(65536 - 16);  // up to the next block

    bytes full;
    add_runs(full, 64000, 2);
    bytes short_data(full.begin(), full.begin() + 1000);
    bytes past_the_end;
    // 63998 pixels and a run of 5 make 64003, two more than the buffer holds.
    add_runs(past_the_end, 63998, 2);
    past_the_end.insert(past_the_end.end(), {0xc5, 0x07});  // 64003 bytes
    bytes no_palette = pcx_file(full);
    // Cuts off the 768 palette bytes and leaves the marker as the last byte of the file.
    no_palette.resize(no_palette.size() - 768);
    bytes half_palette = pcx_file(full);
    half_palette.resize(half_palette.size() - 300);
    // The last run fills pixels 63998 to 64000 at once, and the file lacks
    // the marker and two bytes of the palette: that run lies in the palette.
    bytes last_run;
    add_runs(last_run, 63998, 2);
    last_run.insert(last_run.end(), {0xc3, 0x02});
    bytes last_run_in_palette = pcx_file(last_run);
    // With three bytes gone the last 768 bytes of the file begin two bytes before the end of the
    // image data, exactly at C3h 02h.
    last_run_in_palette.resize(last_run_in_palette.size() - 3);

    struct example {
        const char* name;
        bytes file;
    };
    // In the last row 101 bytes lie between the header and the final 768, which makes 50 pairs of
    // code and value and one code without a value.
    const example examples[] = {
        {"empty", {}},
        {"shorter than the header", bytes(100, 0xc1)},
        {"header and palette only", bytes(128 + 768, 0x01)},
        {"image data cut short", pcx_file(short_data)},
        {"a run past the end of the buffer", pcx_file(past_the_end)},
        {"no palette", no_palette},
        {"part of the palette", half_palette},
        {"a last run that lies in the palette", last_run_in_palette},
        {"a run code as the last byte", bytes(128 + 769 + 100, 0xc5)},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.name);
        std::string path = write(e.file);
        pc::trace_start();
        // The palette is asked for, so the empty port trace below shows that a refused file does
        // not program the DAC.
        EXPECT_EQ(load(path, 1), "\nError with PCX file " + path);
        pc::trace_stop();
        // A refused load clears the flag although the old pixels are still in the buffer, so
        // loaded tells whether the last load succeeded and not whether the buffer holds a picture.
        EXPECT_EQ(picture.loaded, 0);
        EXPECT_TRUE(pc::traced_ports().empty());
        EXPECT_EQ(pixels(65536 - 16), before);
        EXPECT_EQ(picture.colors[9].red, 9 >> 2);
    }
    EXPECT_EQ(window(guard_block, 1000), bytes(1000, 0xee));

    std::string missing = dir.file("missing.pcx");
    EXPECT_EQ(load(missing, 1), "\nCouldn't open file " + missing);
    EXPECT_EQ(picture.loaded, 0);
    EXPECT_EQ(pixels(65536 - 16), before);
}

TEST_F(pcx_test, oversized_files) {
    // Bytes between the image data and the palette are never read.
    bytes data;
    add_runs(data, 64000, 8);
    bytes padded = pcx_file(data, 0x0c);
    // The extra bytes go between the marker and the palette. The colours still come out right
    // because the palette is taken from the last 768 bytes of the file and not from the place
    // where the image data ends.
    padded.insert(padded.end() - 768, 5000, 0xc7);
    ASSERT_EQ(load(write(padded)), "");
    EXPECT_EQ(picture.loaded, 1);
    EXPECT_EQ(pixels()[63999], 8);
    EXPECT_EQ(pixels()[64000], 0x0c);
    EXPECT_EQ(picture.colors[200].red, 200 >> 2);

    // A bigger picture fills the buffer with its first 64001 bytes when its
    // runs end there, and is refused when a run goes on past the buffer.
    pcx::image big;
    big.width = 640;
    big.height = 400;
    big.pixels.assign(640 * 400, 0);
    for (std::size_t i = 0; i < big.pixels.size(); ++i) {
        big.pixels[i] = static_cast<uint8_t>(i % 640 < 40 ? 50 + i % 2 : i / 640);
    }
    big.palette[1] = {4, 8, 255};
    // Every line starts with lone pixels, so no run goes past byte 64000
    // (the start of line 100).
    ASSERT_EQ(load(write(pcx::encode(big, pcx::runs::per_line))), "");
    EXPECT_EQ(picture.loaded, 1);
    bytes p = pixels();
    EXPECT_EQ(p[639], 0);
    EXPECT_EQ(p[640], 50);
    EXPECT_EQ(p[680], 1);
    EXPECT_EQ(p[64000], 50);
    EXPECT_EQ(picture.colors[1].red, 1);
    EXPECT_EQ(picture.colors[1].blue, 63);

    for (std::size_t i = 0; i < big.pixels.size(); ++i) {
        big.pixels[i] = static_cast<uint8_t>(i / 640);
    }
    std::string path = write(pcx::encode(big, pcx::runs::per_line));
    EXPECT_EQ(load(path), "\nError with PCX file " + path);
    EXPECT_EQ(picture.loaded, 0);
    EXPECT_EQ(pixels()[680], 1);
}

TEST_F(pcx_test, show_and_copy_move_64000_bytes) {
    bytes data;
    for (int i = 0; i < 64000; ++i) {
        // At most 190, which is below C0h, so each byte of the data is one pixel and the same
        // vector serves as the expected picture.
        uint8_t v = static_cast<uint8_t>(i % 191);
        data.push_back(v);
    }
    // 77h becomes the 64001st byte, a value that would be noticed if show or copy moved one byte
    // too many.
    ASSERT_EQ(load(write(pcx_file(data, 0x77))), "");
    paint_screen(200);
    uint32_t frames = pc::frames_shown();
    show_picture(&picture);
    bytes shown = screen();
    EXPECT_TRUE(std::equal(data.begin(), data.end(), shown.begin()));
    EXPECT_EQ(shown[64000], 200);  // never the 64001st
    // Showing a picture takes exactly one displayed frame.
    EXPECT_EQ(pc::frames_shown(), frames + 1);

    ASSERT_EQ(create_double_buffer(200), 1);
    copy_picture(&picture, double_buffer);
    // 64320 bytes are 201 lines, so the spare line after the picture is read as well; its first
    // byte must still be 0.
    bytes copied = window(double_buffer, 64320);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), copied.begin()));
    EXPECT_EQ(copied[64000], 0);

    // Into a smaller buffer the copy stops at its end.
    far_ptr small = far_alloc(32000);
    // Allocated after the small buffer and marked, to catch a copy that does not stop after 32000
    // bytes.
    far_ptr after = far_alloc(1000);
    far_fill(after, 0xee, 1000);
    copy_picture(&picture, small);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 32000, window(small, 32000).begin()));
    EXPECT_EQ(window(after, 1000), bytes(1000, 0xee));
}

TEST_F(pcx_test, a_picture_without_its_buffer_is_left_alone) {
    delete_picture(&picture);
    EXPECT_TRUE(far_is_null(picture.pixels));
    // Takes blocks until none of 60000 bytes is left, so the 64001 bytes of a new picture cannot
    // be found either.
    while (!far_is_null(far_alloc(60000))) {
    }
    pcx_picture starved{};
    ::testing::internal::CaptureStdout();
    create_picture(&starved);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\ncouldn't allocate screen buffer");
    EXPECT_TRUE(far_is_null(starved.pixels));

    bytes data;
    add_runs(data, 64000, 3);
    std::string path = write(pcx_file(data));
    // The interrupt vectors occupy the first 1 KiB of real-mode memory, at 0:0, where a write
    // through a null far pointer would land. They are compared again after the load and the show.
    bytes vectors = window(far_ptr{0, 0}, 0x400);
    ::testing::internal::CaptureStdout();
    load_pcx(path.c_str(), &starved, 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(starved.loaded, 0);
    paint_screen(9);
    show_picture(&starved);
    // With no rectangles given, every byte of the window must still be 9.
    expect_only(screen(), {}, 0, 9);
    EXPECT_EQ(window(far_ptr{0, 0}, 0x400), vectors);
    delete_picture(&starved);
}

}  // namespace
