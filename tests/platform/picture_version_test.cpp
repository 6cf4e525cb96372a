// The picture version: it moves on with every change of what the VGA scans
// out, and with nothing else; reading it, or taking a snapshot, changes
// nothing for another reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "tests/support/fake_host.h"

namespace {

constexpr uint16_t sequencer_index = 0x3c4;
constexpr uint16_t graphics_index = 0x3ce;
constexpr uint16_t dac_write_index = 0x3c8;
constexpr uint16_t dac_data = 0x3c9;
constexpr uint16_t crtc_index = 0x3d4;
// Builds an address in the mode 13h display window. The 16-bit offset spans 65536 bytes, of which
// the 320 x 200 picture takes the first 64000.
far_ptr window(uint16_t offset) {
    return far_ptr{0xa000, offset};
}

void set_mode(uint8_t mode) {
    cpu_regs regs;
    regs.ax = make_word(0x00, mode);
    int86(0x10, &regs, &regs);
}

void write_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    outp(dac_write_index, index);
    outp(dac_data, r);
    outp(dac_data, g);
    outp(dac_data, b);
}

// Starts each test in mode 13h with DAC register 7 at (10, 20, 30). The table below rewrites those
// same numbers for its no-change row and alters only the first for the other, so the values have
// to stay in step.
class picture_version_test : public ::testing::Test {
  protected:
    test::fake_host host;
    void SetUp() override {
        pc::power_on(&host);
        set_mode(0x13);
        write_dac(7, 10, 20, 30);
    }
};

TEST_F(picture_version_test, moves_with_what_is_shown_and_with_nothing_else) {
    struct change {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    // The memory rows sit on both sides of the edge of view: offset 63999 is the last pixel shown
    // and 64000 the first one hidden. The second fill ends at 65099, short of wrapping round to
    // offset 0.
    const change changes[] = {
        {"a pixel in view", [] { poke_byte(window(100), 9); }, true},
        {"the last pixel in view", [] { poke_byte(window(63999), 9); }, true},
        {"a block over the whole window", [] { far_fill(window(0), 4, 65536); }, true},
        {"memory past the 200 lines shown", [] { poke_byte(window(64000), 9); }, false},
        {"a fill past the lines shown", [] { far_fill(window(64100), 3, 1000); }, false},
        {"a DAC register", [] { write_dac(7, 11, 20, 30); }, true},
        {"a DAC register set to what it holds", [] { write_dac(7, 10, 20, 30); }, false},
        {"the pixel mask", [] { outp(0x3c6, 0x0f); }, true},
        {"the display start",
         [] {
             outp(crtc_index, pc::crtc_start_low);
             outp(crtc_index + 1, 0x40);
         },
         true},
        {"the map mask", [] { outpw(sequencer_index, 0x0302); }, false},
        {"the graphics controller's read map", [] { outpw(graphics_index, 0x0204); }, false},
        {"reading the picture", [] { peek_byte(window(100)); }, false},
        {"a snapshot",
         [] {
             auto p = std::make_unique<pc::picture>();
             pc::snapshot(*p);
         },
         false},
        {"a mode set", [] { set_mode(0x03); }, true},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        // Run again for each row so that no row inherits another's changes. It has to come before
        // the first reading, because it sets a mode itself.
        SetUp();
        uint64_t before = pc::picture_version();
        c.act();
        uint64_t after = pc::picture_version();
        EXPECT_EQ(after != before, c.moves);
        EXPECT_EQ(pc::picture_version(), after);  // a second reader sees the same
    }
}

// Power-on must not restart the count: a reader that kept an old number could otherwise mistake a
// new picture for the one it already has.
TEST_F(picture_version_test, never_comes_back_to_a_number_after_power_on) {
    uint64_t before = pc::picture_version();
    pc::power_on(&host);
    EXPECT_GT(pc::picture_version(), before);
}

}  // namespace
