/*
 * Drives the emulated video BIOS through interrupt 0x10 and checks what a mode set leaves behind
 * in the adapter's registers, palette and memory, and in the picture a snapshot takes. The tests
 * change mode with set_mode, then look both at pc::vga() and at the mode the BIOS reports, so a
 * disagreement between the two would show.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/vga.h"

namespace {

class bios_video_test : public ::testing::Test {
  protected:
    void SetUp() override { pc::power_on(); }
    static void set_mode(uint8_t mode) {
        cpu_regs regs;
        regs.ax = make_word(0x00, mode);
        int86(0x10, &regs, &regs);
    }
    // The result has the number of columns in the high byte of ax and the mode in the low byte:
    // 0x5003 is 80 columns in mode 3, 0x2813 is 40 columns in mode 13h.
    static cpu_regs get_mode() {
        cpu_regs regs;
        regs.ax = 0x0f00;
        int86(0x10, &regs, &regs);
        return regs;
    }
};

using rgb = std::array<uint8_t, 3>;

TEST_F(bios_video_test, power_on_is_in_text_mode) {
    EXPECT_TRUE(pc::vga().text_mode);
    EXPECT_EQ(get_mode().ax, 0x5003);
    auto shot = std::make_unique<pc::picture>();
    pc::snapshot(*shot);
    EXPECT_EQ(shot->width, 720);
    EXPECT_EQ(shot->height, 400);
}

TEST_F(bios_video_test, mode_13h_programs_the_adapter_for_320_by_200) {
    set_mode(0x13);
    const pc::vga_state& v = pc::vga();
    EXPECT_FALSE(v.text_mode);
    EXPECT_TRUE(pc::vga_chain4());
    EXPECT_EQ(v.seq[pc::seq_map_mask], 0x0f);
    // The low five bits hold 1, so each row covers two scan lines and 200 rows fill 400.
    EXPECT_EQ(v.crtc[pc::crtc_max_scan_line], 0x41);
    EXPECT_EQ(v.crtc[pc::crtc_underline], 0x40);
    EXPECT_EQ(v.crtc[pc::crtc_mode_control], 0xa3);
    EXPECT_EQ(v.gc[pc::gc_mode], 0x40);
    EXPECT_EQ(v.gc[pc::gc_misc], 0x05);
    EXPECT_EQ(v.crtc[pc::crtc_start_high], 0);
    EXPECT_EQ(v.crtc[pc::crtc_start_low], 0);
    EXPECT_EQ(get_mode().ax, 0x2813);

    // The last pixel on the screen, at offset 63999, one byte per pixel.
    poke_byte(far_ptr{0xa000, 320 * 199 + 319}, 77);
    pc::picture shot;
    pc::snapshot(shot);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    EXPECT_EQ(shot.pixels[320 * 199 + 319], 77);
}

TEST_F(bios_video_test, mode_set_clears_video_memory_unless_bit_7_is_set) {
    set_mode(0x13);
    pc::vga().vram[1000] = 9;
    // Past the 64 KB that the program sees at segment 0xa000, so a clear limited to that window
    // would be caught.
    pc::vga().vram[200000] = 9;
    // Mode 13h with bit 7 added, which asks for memory to be kept.
    set_mode(0x93);
    EXPECT_EQ(pc::vga().vram[1000], 9);
    EXPECT_EQ(get_mode().ax & 0x7f, 0x13);
    set_mode(0x13);
    EXPECT_EQ(pc::vga().vram[1000], 0);
    EXPECT_EQ(pc::vga().vram[200000], 0);
}

TEST_F(bios_video_test, mode_set_loads_the_default_palette) {
    set_mode(0x13);
    const auto& dac = pc::vga().dac;
    EXPECT_EQ(dac[0], (rgb{0, 0, 0}));
    // Colour components run from 0 to 63.
    EXPECT_EQ(dac[1], (rgb{0, 0, 42}));
    EXPECT_EQ(dac[6], (rgb{42, 21, 0}));  // brown
    EXPECT_EQ(dac[7], (rgb{42, 42, 42}));
    EXPECT_EQ(dac[12], (rgb{63, 21, 21}));
    EXPECT_EQ(dac[15], (rgb{63, 63, 63}));
    EXPECT_EQ(dac[16], (rgb{0, 0, 0}));
    EXPECT_EQ(dac[31], (rgb{63, 63, 63}));
    for (int n = 17; n < 32; ++n) {
        EXPECT_EQ(dac[n][0], dac[n][1]);
        EXPECT_EQ(dac[n][1], dac[n][2]);
        EXPECT_GT(dac[n][0], dac[n - 1][0]) << n;
    }
    // The wheel starts at pure blue and passes red, green and back.
    EXPECT_EQ(dac[32], (rgb{0, 0, 63}));
    EXPECT_EQ(dac[40], (rgb{63, 0, 0}));
    EXPECT_EQ(dac[48], (rgb{0, 63, 0}));
    // The wheel colours fill entries 32 to 247, and no two of those 216 are alike.
    std::set<rgb> distinct(dac.begin() + 32, dac.begin() + 248);
    EXPECT_EQ(distinct.size(), 216u);
    for (int n = 32; n < 256; ++n) {
        for (uint8_t c : dac[n]) {
            EXPECT_LE(c, 63);
        }
    }
    for (int n = 248; n < 256; ++n) {
        EXPECT_EQ(dac[n], (rgb{0, 0, 0}));
    }
}

TEST_F(bios_video_test, mode_3_shows_no_picture_and_blanks_the_text_screen) {
    set_mode(0x13);
    set_mode(0x03);
    EXPECT_TRUE(pc::vga().text_mode);
    EXPECT_FALSE(pc::vga_chain4());
    // A blank cell is a space, 0x20, with attribute 7 in the high byte. The screen has 80 * 25
    // cells of two bytes, so the last one is at 3998.
    EXPECT_EQ(peek_word(far_ptr{0xb800, 0}), 0x0720);
    EXPECT_EQ(peek_word(far_ptr{0xb800, 3998}), 0x0720);
    EXPECT_EQ(get_mode().ax, 0x5003);
}

TEST_F(bios_video_test, an_unknown_mode_changes_nothing) {
    set_mode(0x13);
    // A marker that a mode set would clear.
    pc::vga().vram[5] = 4;
    set_mode(0x12);
    EXPECT_FALSE(pc::vga().text_mode);
    EXPECT_EQ(pc::vga().vram[5], 4);
    EXPECT_EQ(get_mode().ax, 0x2813);
}

}  // namespace
