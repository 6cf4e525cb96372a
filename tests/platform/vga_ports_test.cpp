/*
 * Drives the VGA's I/O ports and checks the registers, the status bits and the counters that
 * follow from them. Tests write with outp or outpw, then look at the result through inp or
 * directly in the state that pc::vga() returns. That state outlives a single test, so the fixture
 * powers the machine on before each one. Order matters at the ports: an index selects the
 * register, and the data comes after it. The retrace tests move the fake host's clock by hand,
 * since the status bits depend on time.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "tests/support/fake_host.h"

namespace {

constexpr uint16_t dac_pixel_mask = 0x3c6;
constexpr uint16_t dac_read_index = 0x3c7;
constexpr uint16_t dac_write_index = 0x3c8;
constexpr uint16_t dac_data = 0x3c9;
constexpr uint16_t input_status = 0x3da;

class vga_ports_test : public ::testing::Test {
  protected:
    test::fake_host host;
    void SetUp() override { pc::power_on(&host); }
};

using rgb = std::array<uint8_t, 3>;

TEST_F(vga_ports_test, dac_write_takes_three_components_then_moves_to_the_next_register) {
    outp(dac_write_index, 254);
    for (int b = 1; b <= 9; ++b) {
        outp(dac_data, static_cast<uint8_t>(b));
    }
    EXPECT_EQ(pc::vga().dac[254], (rgb{1, 2, 3}));
    EXPECT_EQ(pc::vga().dac[255], (rgb{4, 5, 6}));
    EXPECT_EQ(pc::vga().dac[0], (rgb{7, 8, 9}));  // the index wraps after 255
    // Nine bytes filled registers 254, 255 and 0, so the port reports 1, the next to be written.
    EXPECT_EQ(inp(dac_write_index), 1);
}

// The first two components wait outside the register, so a half-written colour is never seen in
// it.
TEST_F(vga_ports_test, dac_register_changes_only_when_its_third_component_arrives) {
    outp(dac_write_index, 40);
    rgb before = pc::vga().dac[40];
    outp(dac_data, 10);
    outp(dac_data, 20);
    EXPECT_EQ(pc::vga().dac[40], before);
    outp(dac_data, 30);
    EXPECT_EQ(pc::vga().dac[40], (rgb{10, 20, 30}));
}

TEST_F(vga_ports_test, dac_keeps_six_bits_of_each_component) {
    outp(dac_write_index, 7);
    outp(dac_data, 0xff);
    outp(dac_data, 0x40);
    outp(dac_data, 0x3f);
    // The upper two bits are cut off, not clamped: FFh becomes 3Fh, but 40h becomes 0.
    EXPECT_EQ(pc::vga().dac[7], (rgb{0x3f, 0x00, 0x3f}));
}

TEST_F(vga_ports_test, dac_read_returns_components_in_order_and_reports_its_state) {
    // Set directly in the state, so this test depends only on the read path.
    pc::vga().dac[9] = rgb{11, 12, 13};
    pc::vga().dac[10] = rgb{21, 22, 23};
    outp(dac_write_index, 0);
    EXPECT_EQ(inp(dac_read_index), 0);  // writing
    outp(dac_read_index, 9);
    EXPECT_EQ(inp(dac_read_index), 3);  // reading
    uint8_t got[6];
    for (uint8_t& b : got) {
        b = inp(dac_data);
    }
    EXPECT_EQ((std::array<uint8_t, 6>{got[0], got[1], got[2], got[3], got[4], got[5]}),
              (std::array<uint8_t, 6>{11, 12, 13, 21, 22, 23}));
}

// The 50 meant for register 3 is dropped. If the count carried over, register 4 would become (50,
// 1, 2).
TEST_F(vga_ports_test, a_new_index_restarts_the_component_count) {
    outp(dac_write_index, 3);
    outp(dac_data, 50);
    outp(dac_write_index, 4);
    outp(dac_data, 1);
    outp(dac_data, 2);
    outp(dac_data, 3);
    EXPECT_EQ(pc::vga().dac[4], (rgb{1, 2, 3}));
}

TEST_F(vga_ports_test, dac_and_pixel_mask_writes_move_the_picture_version) {
    uint64_t version = pc::picture_version();
    outp(dac_pixel_mask, 0x0f);
    EXPECT_NE(pc::picture_version(), version);
    EXPECT_EQ(inp(dac_pixel_mask), 0x0f);
    // Taken again because the mask write has already moved the version; the old number would make
    // the DAC check pass by itself.
    version = pc::picture_version();
    outp(dac_write_index, 1);
    outp(dac_data, 63);
    outp(dac_data, 0);
    outp(dac_data, 63);
    EXPECT_NE(pc::picture_version(), version);
}

TEST_F(vga_ports_test, index_and_data_pairs_reach_their_registers) {
    struct pair {
        uint16_t index_port;
        uint8_t index;
        uint8_t value;
        // Points into the live register arrays, so it shows the value after the port writes.
        const uint8_t* cell;
    };
    const pair pairs[] = {
        {0x3c4, 0x02, 0x0a, &pc::vga().seq[0x02]},
        {0x3ce, 0x05, 0x40, &pc::vga().gc[0x05]},
        {0x3d4, 0x09, 0x41, &pc::vga().crtc[0x09]},
        {0x3d4, 0x17, 0xa3, &pc::vga().crtc[0x17]},
    };
    for (const pair& p : pairs) {
        outp(p.index_port, p.index);
        outp(static_cast<uint16_t>(p.index_port + 1), p.value);
        EXPECT_EQ(*p.cell, p.value) << std::hex << p.index_port << " " << int(p.index);
        EXPECT_EQ(inp(p.index_port), p.index);
        EXPECT_EQ(inp(static_cast<uint16_t>(p.index_port + 1)), p.value);
    }
    // The low byte is the index and the high byte the data: 0F02h puts 0Fh into register 2.
    outpw(0x3c4, 0x0f02);  // index and data in one 16-bit output
    EXPECT_EQ(pc::vga().seq[0x02], 0x0f);
}

TEST_F(vga_ports_test, a_change_of_the_display_start_counts_a_frame_shown) {
    uint32_t before = pc::frames_shown();
    outpw(0x3d4, 0x000d);  // low byte rewritten with the value it holds
    EXPECT_EQ(pc::frames_shown(), before);
    // Puts 80h into register 0Ch, the high byte of the display start. Only a changed value counts:
    // this write adds one, its repeat adds none, and going back to 0 adds another.
    outpw(0x3d4, 0x800c);
    EXPECT_EQ(pc::frames_shown(), before + 1);
    outpw(0x3d4, 0x800c);
    EXPECT_EQ(pc::frames_shown(), before + 1);
    outpw(0x3d4, 0x000c);
    EXPECT_EQ(pc::frames_shown(), before + 2);
}

TEST_F(vga_ports_test, vertical_retrace_comes_seventy_times_a_second) {
    // Sample the status every 50 microseconds over one second of host time.
    host.now = 0;
    int retraces = 0;
    bool in_retrace = false;
    bool saw_display_inactive_outside_retrace = false;
    // 20000 samples of 50 microseconds make one second. Retraces are counted where the bit goes
    // from clear to set, so a retrace spanning several samples counts once.
    for (int i = 0; i < 20000; ++i) {
        uint8_t status = inp(input_status);
        bool retrace = (status & 0x08) != 0;
        if (retrace) {
            EXPECT_TRUE(status & 0x01) << "blank during retrace";
        } else if (status & 0x01) {
            saw_display_inactive_outside_retrace = true;
        }
        if (retrace && !in_retrace) {
            ++retraces;
        }
        in_retrace = retrace;
        host.now += 50'000;
    }
    EXPECT_EQ(retraces, 70);
    EXPECT_TRUE(saw_display_inactive_outside_retrace);
}

// A retrace shorter than the 1 ms step could fall between two samples and be missed, leaving fewer
// than 70.
TEST_F(vga_ports_test, retrace_is_long_enough_for_a_millisecond_poll_to_see) {
    host.now = 0;
    int seen = 0;
    bool in_retrace = false;
    for (int i = 0; i < 1000; ++i) {
        bool retrace = (inp(input_status) & 0x08) != 0;
        seen += retrace && !in_retrace;
        in_retrace = retrace;
        host.now += 1'000'000;
    }
    EXPECT_EQ(seen, 70);
}

}  // namespace
