/*
 * Checks how colours travel between palette records and the VGA's DAC by tracing port accesses and
 * comparing them in order. Single registers come first, with and without the write to the mask
 * port, then whole ranges. A range is taken from the arguments, not from the record, is cut to
 * entries 0 to 255 for the port accesses, and is noted uncut in the record by read_palette. Each
 * test powers the machine on first and stops the trace at its end.
 */
#include "graphics/palette_registers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/trace.h"

namespace {

using pc::port_access;

constexpr uint16_t mask_port = 0x3c6;
constexpr uint16_t read_index_port = 0x3c7;
constexpr uint16_t write_index_port = 0x3c8;
// After an index write this port carries red, green and blue as three accesses in that order.
constexpr uint16_t data_port = 0x3c9;

// The last field tells a write from a read.
port_access wrote(uint16_t port, uint8_t value) {
    return {port, value, true};
}

class palette_registers_test : public ::testing::Test {
  protected:
    void SetUp() override { pc::power_on(); }
    void TearDown() override { pc::trace_stop(); }

    // Only the writes: reads of the data port carry whatever the DAC holds.
    static std::vector<port_access> writes() {
        std::vector<port_access> w;
        for (const port_access& a : pc::traced_ports()) {
            if (a.write) {
                w.push_back(a);
            }
        }
        return w;
    }
};

TEST_F(palette_registers_test, single_registers_follow_the_dac_protocol) {
    const rgb_color color{10, 20, 30};
    rgb_color back{};

    pc::trace_start();
    set_color(17, &color);
    EXPECT_EQ(pc::traced_ports(),
              (std::vector<port_access>{wrote(write_index_port, 17), wrote(data_port, 10),
                                        wrote(data_port, 20), wrote(data_port, 30)}));

    // A new start drops the accesses recorded so far: the comparison below expects those of the
    // masked call alone.
    pc::trace_start();
    set_color_masked(200, &color);
    EXPECT_EQ(pc::traced_ports(),
              (std::vector<port_access>{wrote(mask_port, 0xff), wrote(write_index_port, 200),
                                        wrote(data_port, 10), wrote(data_port, 20),
                                        wrote(data_port, 30)}));

    for (bool masked : {false, true}) {
        pc::trace_start();
        masked ? get_color_masked(33, &back) : get_color(33, &back);
        const auto& trace = pc::traced_ports();
        // The masked call puts one mask write in front of the four accesses both calls share, the
        // index write and three reads, so the positions below shift by one.
        std::size_t lead = masked ? 1 : 0;
        ASSERT_EQ(trace.size(), lead + 4);
        if (masked) {
            EXPECT_EQ(trace[0], wrote(mask_port, 0xff));
        }
        EXPECT_EQ(trace[lead], wrote(read_index_port, 33));
        for (std::size_t i = lead + 1; i < trace.size(); ++i) {
            EXPECT_EQ(trace[i].port, data_port);
            EXPECT_FALSE(trace[i].write);
        }
        // The three reads land in red, green and blue in that order.
        EXPECT_EQ(back.red, trace[lead + 1].value);
        EXPECT_EQ(back.green, trace[lead + 2].value);
        EXPECT_EQ(back.blue, trace[lead + 3].value);
    }
}

TEST_F(palette_registers_test, write_palette_programs_every_register_in_order_without_the_mask) {
    palette pal{};
    // A range that is empty if used, so that a write relying on it instead of the arguments would
    // leave the trace short.
    pal.first = 100;  // not consulted
    pal.last = 90;
    for (int i = 0; i < 256; ++i) {
        // Blue starts at 255, beyond the DAC's six bits, and is expected on the port as it stands:
        // the routine does not shift or mask values.
        pal.colors[i] = rgb_color{static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 4),
                                  static_cast<uint8_t>(255 - i)};
    }
    pc::trace_start();
    write_palette(0, 255, &pal);

    std::vector<port_access> expected;
    for (int i = 0; i < 256; ++i) {
        expected.push_back(wrote(write_index_port, static_cast<uint8_t>(i)));
        expected.push_back(wrote(data_port, pal.colors[i].red));
        expected.push_back(wrote(data_port, pal.colors[i].green));
        expected.push_back(wrote(data_port, pal.colors[i].blue));
    }
    EXPECT_EQ(pc::traced_ports(), expected);
}

// With first above last no port is touched and the colours stay, yet the record's range becomes 5
// to 2, so code that reads the record later must cope with an empty range.
TEST_F(palette_registers_test, read_palette_of_an_empty_range_reads_nothing_but_records_it) {
    palette pal{};
    pal.colors[3] = rgb_color{1, 2, 3};
    pc::trace_start();
    read_palette(5, 2, &pal);
    EXPECT_TRUE(pc::traced_ports().empty());
    EXPECT_EQ(pal.first, 5);
    EXPECT_EQ(pal.last, 2);
    EXPECT_EQ(pal.colors[3].blue, 3);
}

TEST_F(palette_registers_test, read_palette_fills_exactly_its_range) {
    palette pal{};
    for (rgb_color& c : pal.colors) {
        c = rgb_color{77, 77, 77};
    }
    pc::trace_start();
    read_palette(10, 12, &pal);
    std::vector<port_access> index_writes = writes();
    EXPECT_EQ(index_writes,
              (std::vector<port_access>{wrote(read_index_port, 10), wrote(read_index_port, 11),
                                        wrote(read_index_port, 12)}));
    // Three registers take one index write and three data reads each.
    EXPECT_EQ(pc::traced_ports().size(), 12u);
    // Entries 9 and 13 lie just outside the range and keep their filling.
    EXPECT_EQ(pal.colors[9].red, 77);
    EXPECT_EQ(pal.colors[13].red, 77);
    EXPECT_EQ(pal.first, 10);
    EXPECT_EQ(pal.last, 12);
}

TEST_F(palette_registers_test, ranges_beyond_the_record_stop_at_its_ends) {
    palette pal{};
    pc::trace_start();
    write_palette(-3, 1, &pal);
    read_palette(254, 300, &pal);
    std::vector<port_access> index_writes;
    // Leaves out the colour values, so that only the register numbers selected by both calls
    // remain.
    for (const port_access& a : writes()) {
        if (a.port != data_port) {
            index_writes.push_back(a);
        }
    }
    EXPECT_EQ(index_writes,
              (std::vector<port_access>{wrote(write_index_port, 0), wrote(write_index_port, 1),
                                        wrote(read_index_port, 254), wrote(read_index_port, 255)}));
    // The record keeps the range as it was asked for, so last can be 300 although the colours end
    // at entry 255.
    EXPECT_EQ(pal.first, 254);
    EXPECT_EQ(pal.last, 300);
}

}  // namespace
