/*
 * Checks how host::sharp_scaler enlarges a picture of colour indices. Each case takes a fresh
 * scaler, calls fit with the sizes of picture and area, then draw into a canvas whose rows are
 * wider than the area, and judges the pixels found there. Whole scales are compared with the
 * source pixel by pixel, other scales by the runs of colour along one line through random stripes,
 * and empty sizes must leave the canvas as it was. The generators have fixed seeds, so a failure
 * repeats.
 */
#include "host/window/sharp_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Its top byte is 12h, while the palette entries the tests draw with have ffh there, so a drawn
// palette colour cannot pass for an untouched pixel.
constexpr uint32_t guard = 0x12345678u;

// A colour of its own for each index.
host::colour_table distinct_colours() {
    host::colour_table c{};
    for (uint32_t i = 0; i < c.size(); ++i) {
        // The product is taken first and then cut to 24 bits: index 2 gives 0xff02060e. The low
        // byte is i * 7 modulo 256, which differs for each index up to 255 because 7 is odd.
        c[i] = 0xff000000u | (i * 0x010307u & 0xffffffu);
    }
    return c;
}

// The area with a margin of guard pixels right of each row and under the
// last: what the scaler draws, and what it must leave alone.
struct canvas {
    int width, height;
    std::size_t pitch;
    std::vector<uint32_t> pixels;
    // Members are initialised in the order they are declared, so pitch must stay ahead of pixels,
    // which is sized from it. An area of 9 x 4 gets a pitch of 16 and 7 rows, 112 pixels.
    canvas(int w, int h)
        : width(w),
          height(h),
          pitch(static_cast<std::size_t>(w) + 7),
          pixels(pitch * static_cast<std::size_t>(h + 3), guard) {}
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * pitch + x]; }
    bool margins_untouched() const {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The quotient is the row and the remainder the column: in a 9 x 4 area with pitch 16,
            // i = 25 is row 1, column 9, the first margin pixel of that row.
            bool inside = i / pitch < static_cast<std::size_t>(height) &&
                          i % pitch < static_cast<std::size_t>(width);
            if (!inside && pixels[i] != guard) {
                return false;
            }
        }
        return true;
    }
};

struct size_case {
    const char* name;
    int picture_width, picture_height, area_width, area_height;
};

TEST(sharp_scaler, at_a_whole_scale_every_pixel_keeps_its_own_colour) {
    const size_case cases[] = {
        {"mode 13h at 5 x 6 (4:3)", 320, 200, 1600, 1200},
        {"text twice, square pixels", 720, 400, 1440, 800},
        {"unchained at 4 x 2", 320, 400, 1280, 800},
        {"the picture's own size", 320, 200, 320, 200},
        {"one pixel, many times", 1, 1, 9, 4},
    };
    std::mt19937 random(7);
    host::colour_table colours = distinct_colours();
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> picture(static_cast<std::size_t>(c.picture_width) * c.picture_height);
        for (uint8_t& p : picture) {
            p = static_cast<uint8_t>(random());
        }
        host::sharp_scaler scaler;
        scaler.fit(c.picture_width, c.picture_height, c.area_width, c.area_height);
        canvas out(c.area_width, c.area_height);
        scaler.draw(picture.data(), colours, out.pixels.data(), out.pitch);
        // Exact only while each case's area is a whole multiple of its picture. The two factors
        // may differ: 1600 / 320 is 5 and 1200 / 200 is 6.
        int kx = c.area_width / c.picture_width, ky = c.area_height / c.picture_height;
        int wrong = 0;
        for (int y = 0; y < c.area_height; ++y) {
            for (int x = 0; x < c.area_width; ++x) {
                uint8_t index =
                    picture[static_cast<std::size_t>(y / ky) * c.picture_width + x / kx];
                // Mismatches are counted, so a bad scale gives one failure with a total and not
                // one for each pixel.
                wrong += out.at(x, y) != colours[index];
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(out.margins_untouched());
    }
}

// Stripes of black and white of random widths, across (they vary along x)
// or down: what is mixed is at most the one pixel an edge runs through.
TEST(sharp_scaler, otherwise_an_edge_is_one_pixel_soft_and_no_pixel_is_shrunk) {
    const size_case cases[] = {
        {"mode 13h at 4:3 on 1280 x 960", 320, 200, 1280, 960},
        {"text at 4:3 on 1280 x 960", 720, 400, 1280, 960},
        {"unchained at 4:3 on 1280 x 960", 320, 400, 1280, 960},
        {"mode 13h in an odd window", 320, 200, 1001, 751},
        {"text at 4:3 on 960 x 720", 720, 400, 960, 720},
        {"just over a whole scale", 320, 200, 641, 401},
    };
    host::colour_table colours{};
    colours[1] = 0xffffffffu;
    colours[0] = 0xff000000u;
    std::mt19937 random(11);
    for (const size_case& c : cases) {
        for (bool across : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (across ? ", stripes across" : ", stripes down"));
            int length = across ? c.picture_width : c.picture_height;
            std::vector<uint8_t> stripe(static_cast<std::size_t>(length));
            std::vector<int> widths;  // of each stripe, in picture pixels
            for (int i = 0; i < length;) {
                // A width of 1 to 4, cut at the end of the picture so that the widths add up to
                // length.
                int w = std::min<int>(1 + static_cast<int>(random() % 4), length - i);
                for (int j = 0; j < w; ++j) {
                    // The count of stripes finished so far is this one's number, so colours
                    // alternate and each boundary is a real edge.
                    stripe[static_cast<std::size_t>(i + j)] = widths.size() % 2;
                }
                widths.push_back(w);
                i += w;
            }
            std::vector<uint8_t> picture(static_cast<std::size_t>(c.picture_width) *
                                         c.picture_height);
            for (int y = 0; y < c.picture_height; ++y) {
                for (int x = 0; x < c.picture_width; ++x) {
                    picture[static_cast<std::size_t>(y) * c.picture_width + x] =
                        stripe[static_cast<std::size_t>(across ? x : y)];
                }
            }
            host::sharp_scaler scaler;
            scaler.fit(c.picture_width, c.picture_height, c.area_width, c.area_height);
            canvas out(c.area_width, c.area_height);
            scaler.draw(picture.data(), colours, out.pixels.data(), out.pitch);
            ASSERT_TRUE(out.margins_untouched());
            int area = across ? c.area_width : c.area_height;
            int k = area / length;
            int edges = static_cast<int>(widths.size()) - 1;
            // Along one line through the stripes: the runs of each colour,
            // with at most one grey pixel between two runs.
            std::vector<int> runs;
            int greys = 0, greys_in_a_row = 0, most_greys = 0;
            uint32_t last = 0;
            for (int o = 0; o < area; ++o) {
                uint32_t p = across ? out.at(o, c.area_height / 2) : out.at(c.area_width / 3, o);
                bool pure = p == colours[0] || p == colours[1];
                greys += pure ? 0 : 1;
                greys_in_a_row = pure ? 0 : greys_in_a_row + 1;
                most_greys = std::max(most_greys, greys_in_a_row);
                // A grey pixel leaves last alone, so a run starts only where the pure colour
                // changes; the first pure pixel needs the empty check.
                if (pure && (runs.empty() || p != last)) {
                    runs.push_back(0);
                }
                if (pure) {
                    runs.back() += 1;
                    last = p;
                }
            }
            // An edge that falls exactly between two output pixels mixes nothing, so there may be
            // fewer greys than edges.
            EXPECT_LE(greys, edges);
            // Below twice the size a stripe can lose its pure pixels: at 4/3 one lying from 1.33
            // to 2.67 only touches pixels 1 and 2, both mixed. From 2 on, each stripe covers at
            // least one pixel whole.
            if (k >= 2) {
                // Each stripe keeps all but the pixels its edges run through.
                EXPECT_LE(most_greys, 1);
                // Must stop the test on a mismatch, since the loop below indexes widths by run.
                ASSERT_EQ(runs.size(), widths.size());
                for (std::size_t i = 0; i < runs.size(); ++i) {
                    // Multiplied before dividing to keep the fraction's effect: 3 pixels at 1001 /
                    // 320 span 9.38, cut to 9, so at least 8 must be pure.
                    EXPECT_GE(runs[i], widths[i] * area / length - 1) << "stripe " << i;
                }
            }
            // The lines not looked at are the same as the one looked at.
            for (int o = 0; o < area; ++o) {
                int other = across ? c.area_height - 1 : 0;
                EXPECT_EQ(across ? out.at(o, other) : out.at(other, o),
                          across ? out.at(o, c.area_height / 2) : out.at(c.area_width / 3, o));
            }
        }
    }
}

// The canvas stays 64 x 40 whatever sizes fit is given, and its area is checked along with the
// margins, so a single stray write shows.
TEST(sharp_scaler, no_picture_or_no_area_draws_nothing) {
    std::vector<uint8_t> picture(320 * 200, 1);
    host::colour_table colours = distinct_colours();
    for (auto sizes : {std::array<int, 4>{0, 0, 64, 40}, std::array<int, 4>{320, 200, 0, 40},
                       std::array<int, 4>{320, -1, 64, 40}}) {
        host::sharp_scaler scaler;
        scaler.fit(sizes[0], sizes[1], sizes[2], sizes[3]);
        canvas out(64, 40);
        scaler.draw(picture.data(), colours, out.pixels.data(), out.pitch);
        for (uint32_t p : out.pixels) {
            ASSERT_EQ(p, guard);
        }
    }
}

}  // namespace
