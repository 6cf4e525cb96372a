/*
 * Checks that the three span fillers write exactly the bytes from x1 to x2 of a row and nothing
 * else. The fixture powers on the machine, allocates three rows filled with a guard byte and gives
 * the fillers the middle one, so a stray write on either side is seen. A last test fills spans
 * through the video memory window instead.
 */
#include "engine/span_fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/vga.h"

namespace {

// Must differ from the low byte of each colour used below, or a written byte would look untouched.
constexpr uint8_t guard = 0xee;

using span_filler = void (*)(far_ptr, int16_t, int16_t, int16_t);

struct filler_case {
    const char* name;
    span_filler fill;
};

// All share one signature, so each test can run the same spans through every filler.
const filler_case fillers[] = {
    {"fill_span", fill_span},
    {"fill_span_words", fill_span_words},
    {"fill_span_dwords", fill_span_dwords},
};

class span_fill_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        block = far_alloc(3 * 320);
        ASSERT_FALSE(far_is_null(block));
        far_fill(block, guard, 3 * 320);
        row = far_add(block, 320);
    }

    // Bytes 0..319 of the middle row; the rows around it must keep the guard.
    std::vector<uint8_t> middle_row() {
        std::vector<uint8_t> all(3 * 320);
        far_read(all.data(), block, 3 * 320);
        for (int i = 0; i < 320; ++i) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
            // returns a vector.
            EXPECT_EQ(all[i], guard) << "row before, byte " << i;
            EXPECT_EQ(all[640 + i], guard) << "row after, byte " << i;
        }
        return {all.begin() + 320, all.begin() + 640};
    }

    far_ptr block{};
    far_ptr row{};
};

TEST_F(span_fill_test, each_filler_sets_exactly_bytes_x1_to_x2) {
    struct span {
        int16_t x1;
        int16_t x2;
    };
    // One and two pixels at odd and even x, every start and end alignment
    // of the 4-byte filler around its short-span limit, and a whole row.
    const span spans[] = {{7, 7},  {8, 8},  {7, 8},   {8, 9},   {0, 0},   {319, 319},
                          {0, 3},  {1, 4},  {1, 5},   {2, 6},   {3, 7},   {2, 9},
                          {3, 12}, {4, 11}, {5, 200}, {6, 318}, {0, 319}, {1, 318}};
    for (const filler_case& f : fillers) {
        for (span s : spans) {
            // Clears the previous span, which would otherwise count as a stray write.
            far_fill(row, guard, 320);
            // The colour is 16 bits wide but only its low byte, 0x34, may reach the row.
            f.fill(row, s.x1, s.x2, 0x1234);
            std::vector<uint8_t> bytes = middle_row();
            for (int x = 0; x < 320; ++x) {
                uint8_t expected = x >= s.x1 && x <= s.x2 ? 0x34 : guard;
                ASSERT_EQ(bytes[x], expected)
                    << f.name << " span " << s.x1 << ".." << s.x2 << ", byte " << x;
            }
        }
    }
}

TEST_F(span_fill_test, reversed_span_writes_nothing) {
    for (const filler_case& f : fillers) {
        // x2 = x1 - 1 is the nearest reversed case, where a length of x2 - x1 + 1 is 0. The next
        // call makes it -297.
        f.fill(row, 10, 9, 5);
        f.fill(row, 300, 2, 5);
        std::vector<uint8_t> bytes = middle_row();
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(bytes[x], guard) << f.name << ", byte " << x;
        }
    }
}

TEST_F(span_fill_test, spans_reach_video_memory_through_its_window) {
    pc::vga().seq[pc::seq_memory_mode] = 0x0e;  // chain-4, as in mode 13h
    // Row 5 starts at offset 1600, and the checks below expect window offset n at vram[n].
    far_ptr video_row{0xa000, 5 * 320};
    fill_span(video_row, 3, 10, 9);
    fill_span_dwords(video_row, 13, 30, 11);
    const auto& vram = pc::vga().vram;
    EXPECT_EQ(vram[5 * 320 + 2], 0);
    EXPECT_EQ(vram[5 * 320 + 3], 9);
    EXPECT_EQ(vram[5 * 320 + 10], 9);
    // Byte 12 lies between the two spans, 3..10 and 13..30, so neither may spill into it.
    EXPECT_EQ(vram[5 * 320 + 12], 0);
    EXPECT_EQ(vram[5 * 320 + 13], 11);
    EXPECT_EQ(vram[5 * 320 + 30], 11);
    EXPECT_EQ(vram[5 * 320 + 31], 0);
}

}  // namespace
