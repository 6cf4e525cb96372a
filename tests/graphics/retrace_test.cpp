/*
 * Runs the retrace wait on a fake host's clock and judges it by the status port reads it leaves in
 * the trace. One case starts between retraces and one during a retrace, where returning at once
 * would be wrong.
 */
#include "graphics/retrace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/trace.h"
#include "tests/support/fake_host.h"

namespace {

constexpr uint64_t frame_ns = 1'000'000'000 / 70;

// The retrace bit of every status read, in order.
std::vector<bool> status_reads() {
    std::vector<bool> bits;
    for (const pc::port_access& a : pc::traced_ports()) {
        EXPECT_EQ(a.port, 0x3da);
        EXPECT_FALSE(a.write);
        bits.push_back((a.value & 0x08) != 0);
    }
    return bits;
}

class retrace_test : public ::testing::Test {
  protected:
    test::fake_host host;
    void SetUp() override {
        host.step_ns = 50'000;
        pc::power_on(&host);
    }
    void TearDown() override { pc::trace_stop(); }
};

TEST_F(retrace_test, returns_at_the_start_of_a_retrace) {
    struct {
        const char* what;
        uint64_t into_frame_ns;
    } cases[] = {{"between retraces", frame_ns / 2}, {"during one", 200'000}};
    for (const auto& c : cases) {
        // Whole frames plus an offset, so the remainder is the position in the frame: 7,142,857 ns
        // or 200,000 ns.
        host.now = 100 * frame_ns + c.into_frame_ns;
        pc::trace_start();
        wait_for_vertical_retrace();
        std::vector<bool> bits = status_reads();
        ASSERT_GE(bits.size(), 2u) << c.what;
        EXPECT_TRUE(bits.back()) << c.what;
        // A clear read followed by a set one proves the wait saw the retrace begin.
        EXPECT_FALSE(bits[bits.size() - 2]) << c.what;
        // Only the reads of a retrace already under way may come before.
        std::size_t i = 0;
        while (i < bits.size() && bits[i]) {
            ++i;
        }
        EXPECT_EQ(c.into_frame_ns<1'500'000, i> 0) << c.what;
        // i carries on from the loop above, so after the first clear read only the last may be
        // set.
        for (; i + 1 < bits.size(); ++i) {
            EXPECT_FALSE(bits[i]) << c.what << " read " << i;
        }
        EXPECT_LT(host.now % frame_ns, 1'500'000u) << c.what;
    }
}

}  // namespace
