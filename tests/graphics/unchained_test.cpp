/*
 * Checks the 320x400 mode with four separate planes: the exact port accesses that program it, the
 * bytes that drawing leaves in each plane, and the picture the emulated display makes of them.
 * Drawing goes to the page chosen with select_draw_page, while set_display_page chooses the one
 * shown, and the two are independent. The mode must be set before anything is drawn. The fixture
 * powers the machine on and selects draw page 0 before each test, and selects it again afterwards
 * because tests change it.
 */
#include "graphics/unchained.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/frame.h"
#include "graphics/screen.h"
#include "platform/machine.h"
#include "platform/trace.h"
#include "platform/vga.h"

namespace {

using pc::port_access;

port_access wrote(uint16_t port, uint8_t value) {
    return {port, value, true};
}
port_access read(uint16_t port, uint8_t value) {
    return {port, value, false};
}

// The emulated memory interleaves the planes, four bytes to an offset: plane 1 of offset 81 is
// byte 4 * 81 + 1 = 325.
uint8_t plane_byte(int plane, uint32_t offset) {
    return pc::vga().vram[4 * offset + plane];
}

class unchained_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        select_draw_page(0);
    }
    void TearDown() override {
        pc::trace_stop();
        select_draw_page(0);
    }
};

// The first six registers are each selected, read and written back with only some bits changed, so
// the values read matter too: 41h becomes 40h, which shows each line once instead of twice and
// gives 400 lines, and 0Eh becomes 06h, which turns chaining off. The map mask is then written
// without a read, enabling all four planes. The whole list is compared, so an extra or misplaced
// access fails as well.
TEST_F(unchained_test, mode_set_reprograms_the_registers_in_order) {
    pc::trace_start();
    set_unchained_mode();
    ASSERT_EQ(pc::traced_interrupts().size(), 1u);
    EXPECT_EQ(pc::traced_interrupts()[0].number, 0x10);
    EXPECT_EQ(pc::traced_interrupts()[0].in.ax, 0x0013);
    // Mode 13h leaves 41h, 40h, A3h, 40h, 05h and 0Eh in the six registers.
    // clang-format off
    std::vector<port_access> want = {
        wrote(0x3d4, 0x09), read(0x3d5, 0x41), wrote(0x3d5, 0x40),
        wrote(0x3d4, 0x14), read(0x3d5, 0x40), wrote(0x3d5, 0x00),
        wrote(0x3d4, 0x17), read(0x3d5, 0xa3), wrote(0x3d5, 0xe3),
        wrote(0x3ce, 0x05), read(0x3cf, 0x40), wrote(0x3cf, 0x40),
        wrote(0x3ce, 0x06), read(0x3cf, 0x05), wrote(0x3cf, 0x05),
        wrote(0x3c4, 0x04), read(0x3c5, 0x0e), wrote(0x3c5, 0x06),
        wrote(0x3c4, 0x02), wrote(0x3c5, 0x0f),
    };
    // clang-format on
    EXPECT_EQ(pc::traced_ports(), want);
}

TEST_F(unchained_test, mode_gives_400_lines_and_clears_page_0_in_every_plane) {
    set_unchained_mode();
    EXPECT_EQ(pc::vga().crtc[0x09], 0x40);
    EXPECT_FALSE(pc::vga_chain4());
    for (int plane = 0; plane < 4; ++plane) {
        // A page is 80 bytes a line times 400 lines, 32000 offsets in each plane.
        for (uint32_t offset = 0; offset < 32000; ++offset) {
            ASSERT_EQ(plane_byte(plane, offset), 0) << plane << " " << offset;
        }
    }
    pc::picture shown;
    pc::snapshot(shown);
    EXPECT_EQ(shown.width, 320);
    EXPECT_EQ(shown.height, 400);
}

// The plane is x % 4, its mask 1 << plane, and the offset y * 80 + x / 4. For (6, 2) that is plane
// 2, mask 04h and offset 160 + 1 = 161.
TEST_F(unchained_test, pixel_goes_to_its_plane_through_the_map_mask) {
    struct {
        int16_t x, y;
        uint8_t mask;
        int plane;
        uint32_t offset;
    } cases[] = {
        {5, 1, 0x02, 1, 81},
        {319, 399, 0x08, 3, 31999},
        {0, 0, 0x01, 0, 0},
        {6, 2, 0x04, 2, 161},
    };
    set_unchained_mode();
    for (auto c : cases) {
        pc::trace_start();
        plot_pixel_unchained(c.x, c.y, 0x1234);  // only the low byte is stored
        std::vector<port_access> want = {wrote(0x3c4, 0x02), wrote(0x3c5, c.mask)};
        EXPECT_EQ(pc::traced_ports(), want) << c.x << "," << c.y;
        // The other three planes must still hold 0 at this offset, which shows that the mask kept
        // the write out of them. This needs the cleared page and a different offset for each case.
        for (int plane = 0; plane < 4; ++plane) {
            EXPECT_EQ(plane_byte(plane, c.offset), plane == c.plane ? 0x34 : 0)
                << c.x << "," << c.y << " plane " << plane;
        }
    }
    pc::picture shown;
    pc::snapshot(shown);
    EXPECT_EQ(shown.pixels[399 * 320 + 319], 0x34);
    EXPECT_EQ(shown.pixels[1 * 320 + 5], 0x34);
}

// Coordinates are not clipped; the offset wraps at 16 bits. For x = -1 the column byte is -1,
// rounded down and not towards zero, so the offset is -80 - 1.
TEST_F(unchained_test, pixels_far_off_the_page_stay_inside_the_video_window) {
    set_unchained_mode();
    plot_pixel_unchained(-1, -1, 9);  // offset -81: wraps to FFAFh, plane 3
    EXPECT_EQ(plane_byte(3, 0xffaf), 9);
    plot_pixel_unchained(32767, 32767, 8);
    // 32767 * 80 + 8191 = 2629551, which leaves 8111 (1FAFh) in 16 bits. 32767 % 4 is 3, hence
    // plane 3.
    EXPECT_EQ(plane_byte(3, static_cast<uint16_t>(32767 * 80 + 8191)), 8);
}

// Page 1 starts at offset 8000h, so its low byte is 00h and its high byte 80h. Pages other than 0
// and 1 must write nothing, leaving the display where it was.
TEST_F(unchained_test, display_page_writes_the_start_address_low_then_high) {
    struct {
        int16_t page;
        std::vector<port_access> want;
    } cases[] = {
        {1, {wrote(0x3d4, 0x0d), wrote(0x3d5, 0x00), wrote(0x3d4, 0x0c), wrote(0x3d5, 0x80)}},
        {0, {wrote(0x3d4, 0x0d), wrote(0x3d5, 0x00), wrote(0x3d4, 0x0c), wrote(0x3d5, 0x00)}},
        {2, {}},
        {-1, {}},
    };
    set_unchained_mode();
    for (const auto& c : cases) {
        pc::trace_start();
        set_display_page(c.page);
        EXPECT_EQ(pc::traced_ports(), c.want) << c.page;
    }
}

// Page 0 is filled with 3 first, so a clear that strayed into it would show. With the mask at 0Fh
// one write reaches all four planes, and only the low byte of 0109h is stored.
TEST_F(unchained_test, clear_on_page_1_leaves_page_0) {
    set_unchained_mode();
    clear_unchained(3);
    select_draw_page(1);
    pc::trace_start();
    clear_unchained(0x0109);
    std::vector<port_access> want = {wrote(0x3c4, 0x02), wrote(0x3c5, 0x0f)};
    EXPECT_EQ(pc::traced_ports(), want);
    for (int plane = 0; plane < 4; ++plane) {
        for (uint32_t offset = 0; offset < 32000; ++offset) {
            ASSERT_EQ(plane_byte(plane, offset), 3) << plane << " " << offset;
            ASSERT_EQ(plane_byte(plane, 0x8000 + offset), 9) << plane << " " << offset;
        }
    }
}

TEST_F(unchained_test, picture_shows_the_page_the_display_start_names) {
    set_unchained_mode();
    clear_unchained(1);
    plot_pixel_unchained(5, 1, 10);
    select_draw_page(1);
    // Drawing on the page not shown leaves the picture as it is.
    uint64_t version = pc::picture_version();
    clear_unchained(2);
    plot_pixel_unchained(319, 399, 20);
    EXPECT_EQ(pc::picture_version(), version);
    // Taken before the snapshot, so the count after the flip also shows that a snapshot is not
    // itself a frame.
    uint32_t frames = pc::frames_shown();

    pc::picture shown;
    pc::snapshot(shown);
    EXPECT_EQ(shown.pixels[0], 1);
    EXPECT_EQ(shown.pixels[1 * 320 + 5], 10);

    set_display_page(1);
    EXPECT_EQ(pc::frames_shown(), frames + 1);  // a flip is a frame shown
    EXPECT_NE(pc::picture_version(), version);
    pc::snapshot(shown);
    EXPECT_EQ(shown.height, 400);
    EXPECT_EQ(shown.pixels[0], 2);
    EXPECT_EQ(shown.pixels[1 * 320 + 5], 2);
    EXPECT_EQ(shown.pixels[399 * 320 + 319], 20);

    // Flipping back must bring up page 0 with its own pixels, as drawing on page 1 and showing it
    // changed nothing there.
    set_display_page(0);
    pc::snapshot(shown);
    EXPECT_EQ(shown.pixels[1 * 320 + 5], 10);
    EXPECT_EQ(shown.pixels[399 * 320 + 319], 1);
}

}  // namespace
