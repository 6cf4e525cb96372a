/*
 * Sets video modes through BIOS interrupt 10h, as a program would, and checks what that leaves in
 * the adapter's registers, video memory and palette. Each test starts from a fresh power-on and
 * asks for a mode by number. It then reads the state behind pc::vga() directly, asks the BIOS
 * which mode it is in, or takes a snapshot of the picture. The adapter is one shared machine
 * state, so what one mode set leaves behind is what the next one finds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
    // AH holds the text columns and AL the mode, so 0x5003 is 80 columns in mode 3; 0x2813 further
    // down is 40 columns in mode 13h.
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
    EXPECT_EQ(v.crtc[pc::crtc_max_scan_line], 0x41);
    EXPECT_EQ(v.crtc[pc::crtc_underline], 0x40);
    EXPECT_EQ(v.crtc[pc::crtc_mode_control], 0xa3);
    EXPECT_EQ(v.gc[pc::gc_mode], 0x40);
    EXPECT_EQ(v.gc[pc::gc_misc], 0x05);
    EXPECT_EQ(v.crtc[pc::crtc_start_high], 0);
    EXPECT_EQ(v.crtc[pc::crtc_start_low], 0);
    EXPECT_EQ(get_mode().ax, 0x2813);

    // The last pixel of the screen, offset 63999, is written at the program's address and read
    // from the snapshot, so both paths must agree on the layout.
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
    // Far past the 64000 bytes on screen, so a clear of the visible picture alone would not pass.
    pc::vga().vram[200000] = 9;
    // 0x93 is mode 13h with bit 7 set, the request to keep video memory.
    set_mode(0x93);
    EXPECT_EQ(pc::vga().vram[1000], 9);
    EXPECT_EQ(get_mode().ax & 0x7f, 0x13);
    set_mode(0x13);
    EXPECT_EQ(pc::vga().vram[1000], 0);
    EXPECT_EQ(pc::vga().vram[200000], 0);
}

// The IBM VGA's default palette as listed in the file beside this test: 256
// lines of red, green and blue, after comment lines starting with "#".
std::vector<rgb> vga_default_palette() {
    std::ifstream in(VGA_DEFAULT_PALETTE);
    std::vector<rgb> colours;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        int r = -1, g = -1, b = -1;
        fields >> r >> g >> b;
        // A bad line fails the test but does not stop the reading, and its colour is still added,
        // so the count goes on matching the lines.
        EXPECT_TRUE(fields && r >= 0 && r <= 63 && g >= 0 && g <= 63 && b >= 0 && b <= 63) << line;
        colours.push_back(
            rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
    }
    return colours;
}

TEST_F(bios_video_test, every_mode_set_loads_the_vga_default_palette) {
    const std::vector<rgb> expected = vga_default_palette();
    // A list file that can't be opened yields no colours; stopping here keeps the comparison loop
    // from passing on nothing.
    ASSERT_EQ(expected.size(), 256u);
    struct example {
        const char* what;
        std::vector<uint8_t> modes;  // set in turn, the DAC scribbled over before each
    };
    const example examples[] = {
        {"at power-on, in text mode", {}},         {"mode 13h", {0x13}},
        {"mode 13h keeping video memory", {0x93}}, {"mode 13h again", {0x13, 0x13}},
        {"text mode after 13h", {0x13, 0x03}},
    };
    for (const example& e : examples) {
        SCOPED_TRACE(e.what);
        pc::power_on();
        for (uint8_t mode : e.modes) {
            // Without the scribble, a mode set that left the DAC alone would pass on the colours
            // loaded at power-on.
            pc::vga().dac.fill(rgb{1, 2, 3});
            set_mode(mode);
        }
        const auto& dac = pc::vga().dac;
        for (std::size_t n = 0; n < expected.size(); ++n) {
            EXPECT_EQ(dac[n], expected[n]) << "register " << n;
        }
    }
}

TEST_F(bios_video_test, mode_3_shows_no_picture_and_blanks_the_text_screen) {
    set_mode(0x13);
    set_mode(0x03);
    EXPECT_TRUE(pc::vga().text_mode);
    EXPECT_FALSE(pc::vga_chain4());
    EXPECT_EQ(peek_word(far_ptr{0xb800, 0}), 0x0720);
    // The last cell of 80 by 25, at 2 * 1999 = 3998; 0x0720 is a space in attribute 07h.
    EXPECT_EQ(peek_word(far_ptr{0xb800, 3998}), 0x0720);
    EXPECT_EQ(get_mode().ax, 0x5003);
}

TEST_F(bios_video_test, an_unknown_mode_changes_nothing) {
    set_mode(0x13);
    pc::vga().vram[5] = 4;
    set_mode(0x12);
    EXPECT_FALSE(pc::vga().text_mode);
    EXPECT_EQ(pc::vga().vram[5], 4);
    EXPECT_EQ(get_mode().ax, 0x2813);
}

}  // namespace
