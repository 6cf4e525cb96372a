/*
 * Takes sprites through their whole life: set up, frames cut from a sheet, background saved, frame
 * drawn, background restored, memory released. The fixture builds a sheet whose pixels follow a
 * formula, so the tests can compute the bytes a frame or a drawn cell must hold. Cell size comes
 * from the globals sprite_width and sprite_height, which the calls share and which have to be set
 * before a sprite is created. Further tests cover overlap, scaling, an exhausted heap and globals
 * that no longer match the frames.
 */
#include "graphics/sprite.h"

#include "graphics/double_buffer.h"
#include "tests/graphics/mode13h_fixture.h"

namespace {

using bytes = std::vector<uint8_t>;

// Sheet pixel (x, y): never 0 where x + y is odd, 0 where it is even and y
// is a multiple of 4 (so frames carry transparent pixels too).
uint8_t sheet_value(int x, int y) {
    if ((x + y) % 2 == 0 && y % 4 == 0) {
        return 0;
    }
    // The remainder is 0 to 254, so adding 1 gives 1 to 255 and a 0 can only come from the branch
    // above.
    return static_cast<uint8_t>((x * 7 + y * 13) % 255 + 1);
}

class sprite_test : public mode13h_fixture {
  protected:
    void SetUp() override {
        mode13h_fixture::SetUp();
        sprite_width = 16;
        sprite_height = 16;
        create_picture(&sheet);
        ASSERT_FALSE(far_is_null(sheet.pixels));
        bytes pixels(64001);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                pixels[static_cast<std::size_t>(y * 320 + x)] = sheet_value(x, y);
            }
        }
        far_write(sheet.pixels, pixels.data(), 64001);
    }
    // The size globals outlive a test and some tests here change them, so 16 x 16 is put back for
    // whatever runs next.
    void TearDown() override {
        mode13h_fixture::TearDown();
        sprite_width = 16;
        sprite_height = 16;
    }

    // The frame as rows of sprite_width bytes.
    static bytes frame_bytes(const sprite& s, int frame) {
        // The length follows the current globals, so this must be called before a test changes
        // them.
        return window(s.frames[frame], static_cast<uint32_t>(sprite_width * sprite_height));
    }

    pcx_picture sheet{};
};

TEST_F(sprite_test, init_sets_the_record_and_allocates_the_save_area) {
    sprite s;
    // The record starts out dirty, so the zeros and null pointers expected below have to come from
    // init_sprite.
    std::fill(std::begin(s.frames), std::end(s.frames), far_ptr{1, 2});
    s.num_frames = 9;
    init_sprite(&s, 10, 20, 1, 2, 3, 4);
    EXPECT_EQ(s.x, 10);
    EXPECT_EQ(s.y, 20);
    EXPECT_EQ(s.old_x, 10);
    EXPECT_EQ(s.old_y, 20);
    EXPECT_EQ(s.width, 16);
    EXPECT_EQ(s.height, 16);
    EXPECT_EQ(s.user_1, 1);
    EXPECT_EQ(s.user_2, 2);
    EXPECT_EQ(s.user_4, 3);  // the sixth argument goes to the fourth value
    EXPECT_EQ(s.user_3, 4);
    EXPECT_EQ(s.current_frame, 0);
    EXPECT_EQ(s.num_frames, 0);
    EXPECT_EQ(s.status, 0);
    for (const far_ptr& f : s.frames) {
        EXPECT_TRUE(far_is_null(f));
    }
    EXPECT_EQ(far_block_of(s.background).bytes, 16u * 16u + 1u);
    delete_sprite(&s);
}

TEST_F(sprite_test, frames_are_cut_from_the_cells_of_the_sheet) {
    struct example {
        int16_t cell_x, cell_y;
        int first_column, first_line;
    };
    const example examples[] = {{0, 0, 1, 1}, {2, 1, 35, 18}, {5, 3, 86, 52}};
    sprite s;
    init_sprite(&s, 0, 0, 0, 0, 0, 0);
    // Taken after init_sprite, so the save area is already missing from this figure.
    const uint32_t heap_before = far_heap_free_bytes();
    int16_t frame = 0;
    for (const example& e : examples) {
        SCOPED_TRACE(frame);
        grab_sprite_frame(&sheet, &s, frame, e.cell_x, e.cell_y);
        EXPECT_EQ(s.num_frames, frame + 1);
        EXPECT_EQ(far_block_of(s.frames[frame]).bytes, 257u);
        bytes f = frame_bytes(s, frame);
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                ASSERT_EQ(f[static_cast<std::size_t>(r * 16 + c)],
                          sheet_value(e.first_column + c, e.first_line + r))
                    << "row " << r << " column " << c;
            }
        }
        ++frame;
    }
    // Frames outside 0..127 are refused.
    const uint32_t heap_now = far_heap_free_bytes();
    grab_sprite_frame(&sheet, &s, 128, 0, 0);
    grab_sprite_frame(&sheet, &s, -1, 0, 0);
    EXPECT_EQ(s.num_frames, 3);
    EXPECT_EQ(far_heap_free_bytes(), heap_now);
    // A slot grabbed again gets a fresh frame; the old one is not lost.
    grab_sprite_frame(&sheet, &s, 0, 1, 0);
    // The count goes up with every successful grab, even into a slot already in use, while the
    // unchanged free heap shows that the old frame was released.
    EXPECT_EQ(s.num_frames, 4);
    EXPECT_EQ(far_heap_free_bytes(), heap_now);
    EXPECT_EQ(frame_bytes(s, 0)[0], sheet_value(18, 1));

    delete_sprite(&s);
    EXPECT_TRUE(far_is_null(s.background));
    EXPECT_TRUE(far_is_null(s.frames[0]));
    // 257 bytes round up to 17 paragraphs of 16, so deleting gives back 272 bytes more than were
    // free at the first reading.
    EXPECT_EQ(far_heap_free_bytes(), heap_before + 17 * 16);  // the save area too, in paragraphs
}

TEST_F(sprite_test, save_draw_erase_on_the_screen_and_the_double_buffer) {
    ASSERT_EQ(create_double_buffer(200), 1);
    for (bool on_double_buffer : {false, true}) {
        SCOPED_TRACE(on_double_buffer ? "double buffer" : "screen");
        far_ptr target = on_double_buffer ? double_buffer : far_ptr{0xa000, 0};
        bytes backdrop(64000);
        for (std::size_t i = 0; i < backdrop.size(); ++i) {
            // Values run from 200 to 206. As 320 leaves 5 when divided by 7, neighbouring lines
            // differ, and a save taken from the wrong line would not match.
            backdrop[i] = static_cast<uint8_t>(200 + i % 7);
        }
        far_write(target, backdrop.data(), 64000);

        sprite s;
        init_sprite(&s, 100, 50, 0, 0, 0, 0);
        grab_sprite_frame(&sheet, &s, 0, 0, 0);
        grab_sprite_frame(&sheet, &s, 1, 1, 0);
        // Frame 1 is picked so that a draw that ignored current_frame and used frame 0 would fail.
        s.current_frame = 1;
        if (on_double_buffer) {
            // Saving has to come before drawing; the other way round, the erase would put the
            // sprite back instead of the backdrop.
            save_sprite_background_db(&s);
            draw_sprite_db(&s);
        } else {
            save_sprite_background(&s);
            draw_sprite(&s);
        }
        bytes drawn = window(target, 64000);
        bytes expected = backdrop;
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                uint8_t v = sheet_value(18 + c, 1 + r);  // cell (1, 0)
                if (v != 0) {
                    expected[static_cast<std::size_t>((50 + r) * 320 + 100 + c)] = v;
                }
            }
        }
        EXPECT_EQ(drawn, expected);
        bytes saved = window(s.background, 256);
        for (int r = 0; r < 16; ++r) {
            EXPECT_TRUE(std::equal(saved.begin() + r * 16, saved.begin() + r * 16 + 16,
                                   backdrop.begin() + (50 + r) * 320 + 100))
                << "row " << r;
        }
        on_double_buffer ? erase_sprite_db(&s) : erase_sprite(&s);
        EXPECT_EQ(window(target, 64000), backdrop);
        delete_sprite(&s);
    }
}

TEST_F(sprite_test, overlap_is_closer_than_seven_eighths_of_the_cell) {
    struct example {
        int16_t ax, ay, bx, by;
        int16_t width, height;
        int16_t expected;
    };
    // For 16 the limit is 16 - 2 = 14: a distance of 13 overlaps and 14 does not, and both axes
    // must be below it. In the last row the distance, 32768, does not fit in 16 bits and must
    // still count as far apart.
    const example examples[] = {
        {0, 0, 13, 13, 16, 16, 1}, {0, 0, 14, 0, 16, 16, 0},     {0, 0, 0, -13, 16, 16, 1},
        {0, 0, 0, 14, 16, 16, 0},  {20, 5, 7, 18, 16, 16, 1},    {0, 0, -14, 0, 16, 16, 0},
        {0, 0, 6, 0, 8, 8, 1},     {0, 0, 7, 0, 8, 8, 0},        {0, 0, 20, 0, 24, 10, 1},
        {0, 0, 0, 9, 24, 10, 0},   {-32768, 0, 0, 0, 16, 16, 0},
    };
    for (const example& e : examples) {
        sprite_width = e.width;
        sprite_height = e.height;
        // Width and height stay 0 in both records, so the result can only follow the globals.
        sprite a{};
        sprite b{};
        a.x = e.ax;
        a.y = e.ay;
        b.x = e.bx;
        b.y = e.by;
        EXPECT_EQ(sprites_overlap(&a, &b), e.expected)
            << "(" << e.ax << ", " << e.ay << ") and (" << e.bx << ", " << e.by << ")";
    }
}

TEST_F(sprite_test, scaled_draws_sample_the_frame_into_a_square) {
    struct example {
        float size;
        std::vector<int> samples;  // source column (and row) of each output column (and row)
    };
    std::vector<int> doubled;
    for (int k = 0; k < 32; ++k) {
        doubled.push_back(k / 2);
    }
    // The size is cut to whole pixels but the step is not: 7.9 gives 7 pixels with a step of 16 /
    // 7.9, so the fifth samples 8, where 16 / 7 would give 9. Sizes below 1 draw nothing.
    const example examples[] = {
        {32.0f, doubled},
        {8.0f, {0, 2, 4, 6, 8, 10, 12, 14}},
        {7.9f, {0, 2, 4, 6, 8, 10, 12}},
        {0.5f, {}},
        {-4.0f, {}},
    };
    ASSERT_EQ(create_double_buffer(200), 1);
    sprite s;
    init_sprite(&s, 40, 30, 0, 0, 0, 0);
    grab_sprite_frame(&sheet, &s, 0, 2, 1);
    const bytes f = frame_bytes(s, 0);
    for (const example& e : examples) {
        SCOPED_TRACE(e.size);
        // Refilled for each size, or the 32-pixel draw would still show around the smaller ones.
        fill_double_buffer(250);
        draw_sprite_scaled_db(&s, e.size);
        bytes expected(64000, 250);
        const int n = static_cast<int>(e.samples.size());
        for (int r = 0; r < n; ++r) {
            for (int k = 0; k < n; ++k) {
                uint8_t v = f[static_cast<std::size_t>(e.samples[r] * 16 + e.samples[k])];
                if (v != 0) {
                    expected[static_cast<std::size_t>((30 + r) * 320 + 40 + k)] = v;
                }
            }
        }
        EXPECT_EQ(window(double_buffer, 64000), expected);
    }
    delete_sprite(&s);
}

TEST_F(sprite_test, without_memory_nothing_is_allocated_drawn_or_lost) {
    exhaust_far_heap();
    sprite s;
    ::testing::internal::CaptureStdout();
    init_sprite(&s, 10, 10, 0, 0, 0, 0);
    grab_sprite_frame(&sheet, &s, 0, 0, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\ncouldn't allocate sprite background\ncouldn't allocate sprite frame");
    EXPECT_TRUE(far_is_null(s.background));
    EXPECT_TRUE(far_is_null(s.frames[0]));
    EXPECT_EQ(s.num_frames, 0);

    // With null pointers, a careless save or draw would touch the start of memory, so that area is
    // compared as well.
    const bytes vectors = window(far_ptr{0, 0}, 0x400);
    paint_screen(9);
    save_sprite_background(&s);
    draw_sprite(&s);
    erase_sprite(&s);
    // Far beyond the last slot, 127; such a frame number must draw nothing.
    s.current_frame = 500;
    draw_sprite(&s);
    expect_only(screen(), {}, 0, 9);
    EXPECT_EQ(window(far_ptr{0, 0}, 0x400), vectors);
    delete_sprite(&s);
}

TEST_F(sprite_test, sizes_follow_the_globals_and_stay_inside_the_frames) {
    sprite s;
    init_sprite(&s, 0, 0, 0, 0, 0, 0);
    grab_sprite_frame(&sheet, &s, 0, 0, 0);  // 16 x 16
    // Allocated after the save area and the frame, so a write running past them would show in it.
    far_ptr guard = far_alloc(4096);
    far_fill(guard, 0xee, 4096);
    // Read while the globals still say 16 x 16.
    const bytes f = frame_bytes(s, 0);
    // The application makes the cells larger than the frames grabbed.
    sprite_width = 40;
    sprite_height = 40;
    paint_screen(9);
    draw_sprite(&s);
    // 40 x 40 asks for 1600 bytes, so the save must stop at the end of its area.
    save_sprite_background(&s);  // into a save area of 16 x 16 + 1 bytes
    bytes shown = screen();
    // The first 257 bytes of the frame are drawn as 40-byte rows; nothing
    // beyond the frame's allocation is read, nor written by the save.
    for (int i = 0; i < 257 - 1; ++i) {
        uint8_t v = f[static_cast<std::size_t>(i)];
        EXPECT_EQ(shown[static_cast<std::size_t>(i / 40 * 320 + i % 40)], v != 0 ? v : 9);
    }
    // This pixel would be byte 7 * 40 + 20 = 300.
    EXPECT_EQ(shown[7 * 320 + 20], 9);  // past the frame's 257 bytes
    EXPECT_EQ(window(guard, 4096), bytes(4096, 0xee));
    EXPECT_EQ(window(s.frames[0], 256), f);
    delete_sprite(&s);
}

}  // namespace
