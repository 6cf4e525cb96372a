/*
 * Checks segmented memory as a program sees it: far pointers whose offsets wrap at 64K, a heap of
 * far blocks, and the video window at segment A000h, where reads and writes go through the VGA
 * registers. The tests write through the far calls and then look at the result by another route,
 * such as single peeks, the video array or the count of frames shown.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/vga.h"

namespace {

// Powering on before each test gives it an empty heap, zeroed memory and a frame count of 0, which
// the absolute figures below depend on.
class memory_test : public ::testing::Test {
  protected:
    void SetUp() override { pc::power_on(); }
};

TEST_F(memory_test, offsets_wrap_inside_the_segment) {
    far_ptr block = far_alloc(65535);
    ASSERT_FALSE(far_is_null(block));
    far_ptr near_end = far_add(block, 0xfffe);
    far_fill(near_end, 7, 4);  // 0xfffe, 0xffff, then 0x0000, 0x0001
    EXPECT_EQ(peek_byte(far_add(block, 0xffff)), 7);
    EXPECT_EQ(peek_byte(block), 7);
    EXPECT_EQ(peek_byte(far_add(block, 1)), 7);
    EXPECT_EQ(peek_byte(far_add(block, 2)), 0);
}

TEST_F(memory_test, far_heap_blocks_do_not_overlap_and_are_reused) {
    far_ptr a = far_alloc(64320);
    far_ptr b = far_alloc(64000);
    ASSERT_FALSE(far_is_null(a));
    ASSERT_FALSE(far_is_null(b));
    EXPECT_GE(far_linear(b), far_linear(a) + 64320);
    far_free(a);
    // The freed space at the bottom is used again, so even this much smaller block gets the
    // address a had.
    far_ptr c = far_alloc(100);
    EXPECT_EQ(c, a);
    EXPECT_TRUE(far_is_null(far_alloc(70000)));
}

TEST_F(memory_test, far_heap_refuses_what_does_not_fit) {
    int blocks = 0;
    // The blocks are kept, not freed, so the loop ends when the heap has no room for another.
    while (!far_is_null(far_alloc(64000))) {
        ++blocks;
    }
    EXPECT_GE(blocks, 8);
    EXPECT_LT(far_heap_free_bytes(), 64000u);
}

TEST_F(memory_test, chain4_window_is_linear_video_memory) {
    // Bit 0x08 of this register turns chain-4 on; the unchained test below uses the same value
    // without it.
    pc::vga().seq[pc::seq_memory_mode] = 0x0e;
    far_fill(far_ptr{0xa000, 0}, 9, 64000);
    EXPECT_EQ(pc::vga().vram[0], 9);
    EXPECT_EQ(pc::vga().vram[63999], 9);
    EXPECT_EQ(pc::vga().vram[64000], 0);
    EXPECT_EQ(pc::frames_shown(), 1u);
}

TEST_F(memory_test, unchained_window_writes_the_planes_of_the_map_mask) {
    pc::vga().seq[pc::seq_memory_mode] = 0x06;
    pc::vga().seq[pc::seq_map_mask] = 0x0a;  // planes 1 and 3
    // Unchained, plane p of address a lies at vram[4 * a + p]. Address 81 starts at 324, so mask
    // 0x0a writes 325 and 327 and leaves 324 and 326 alone.
    poke_byte(far_ptr{0xa000, 81}, 5);
    EXPECT_EQ(pc::vga().vram[4 * 81 + 0], 0);
    EXPECT_EQ(pc::vga().vram[4 * 81 + 1], 5);
    EXPECT_EQ(pc::vga().vram[4 * 81 + 2], 0);
    EXPECT_EQ(pc::vga().vram[4 * 81 + 3], 5);
    // Writes can reach several planes at once, but a read returns the one plane chosen here.
    pc::vga().gc[pc::gc_read_map] = 3;
    EXPECT_EQ(peek_byte(far_ptr{0xa000, 81}), 5);
}

TEST_F(memory_test, span_is_refused_across_the_window_or_the_segment_end) {
    EXPECT_NE(far_span(far_ptr{0x1000, 0}, 65536), nullptr);
    EXPECT_EQ(far_span(far_ptr{0x1000, 1}, 65536), nullptr);
    EXPECT_EQ(far_span(far_ptr{0xa000, 0}, 1), nullptr);
    // 9F00:0000 is linear 0x9f000, so the last of 0x1001 bytes falls on 0xa0000, the first byte of
    // the video window.
    EXPECT_EQ(far_span(far_ptr{0x9f00, 0}, 0x1001), nullptr);
}

TEST_F(memory_test, copy_between_memory_and_video) {
    far_ptr block = far_alloc(64000);
    far_fill(block, 3, 64000);
    pc::vga().seq[pc::seq_memory_mode] = 0x0e;
    far_copy(far_ptr{0xa000, 0}, block, 64000);
    EXPECT_EQ(pc::vga().vram[12345], 3);
    far_ptr back = far_alloc(16);
    far_copy(back, far_ptr{0xa000, 100}, 16);
    EXPECT_EQ(peek_byte(far_add(back, 15)), 3);
}

TEST_F(memory_test, a_full_frame_copied_into_video_memory_is_one_frame_shown_from_any_source) {
    pc::vga().seq[pc::seq_memory_mode] = 0x0e;
    far_ptr block = far_alloc(65535);
    struct source_case {
        const char* what;
        far_ptr source;
        uint32_t bytes;
        uint32_t frames;
    };
    // A frame counts when all 64000 bytes are written in one copy; 63999 is one short. From offset
    // 0x8000 only 32768 bytes remain before the segment wraps, so the second and third sources are
    // read in two stretches.
    const source_case cases[] = {
        {"ordinary memory", block, 64000, 1},
        {"ordinary memory, wrapping its segment", far_add(block, 0x8000), 64000, 1},
        {"video memory", far_ptr{0xa000, 0x8000}, 64000, 1},
        {"less than a frame from video memory", far_ptr{0xa000, 0x8000}, 63999, 0},
    };
    for (const source_case& c : cases) {
        // The counter runs on through the cases, so each one is judged by its increase.
        uint32_t before = pc::frames_shown();
        far_copy(far_ptr{0xa000, 0}, c.source, c.bytes);
        EXPECT_EQ(pc::frames_shown() - before, c.frames) << c.what;
    }
}

TEST_F(memory_test, an_overlapping_copy_ascends_like_a_string_move) {
    // The result a byte at a time is the reference; the memory from 1000:0000
    // holds a pattern so that every byte read again is seen.
    struct copy_case {
        const char* what;
        far_ptr destination;
        far_ptr source;
        uint32_t bytes;
    };
    // In the first case byte 102 is written before it is read as a source, so the pair at 100 and
    // 101 repeats through the copy. The second case has the same linear destination, 0xfff0 + 118
    // = 0x10000 + 102, under another segment, so comparing offsets alone would miss the overlap.
    const copy_case cases[] = {
        {"two bytes above, same segment", {0x1000, 102}, {0x1000, 100}, 300},
        {"two bytes above, through the segment below", {0x0fff, 16 + 102}, {0x1000, 100}, 300},
        {"two bytes below", {0x1000, 98}, {0x1000, 100}, 300},
        {"wrapping round onto the source below", {0x1040, 0xfff0}, {0x1000, 924}, 200},
        {"the source wrapping under the destination", {0x1040, 6}, {0x1040, 0xfffc}, 100},
    };
    auto fresh_memory = [] {
        pc::power_on();
        // An offset reaches only 64K, so the segment moves with i to cover 128K: i = 0x12345 is
        // written at 2234:0005.
        for (uint32_t i = 0; i < 0x20000; ++i) {
            poke_byte(
                far_ptr{static_cast<uint16_t>(0x1000 + (i >> 4)), static_cast<uint16_t>(i & 15)},
                static_cast<uint8_t>(i * 7 + 1));
        }
    };
    auto memory_now = [] {
        std::vector<uint8_t> bytes(0x20000);
        // Two reads of 64K each, because one far pointer would wrap back to the start of its
        // segment.
        far_read(bytes.data(), far_ptr{0x1000, 0}, 0x10000);
        far_read(bytes.data() + 0x10000, far_ptr{0x2000, 0}, 0x10000);
        return bytes;
    };
    for (const copy_case& c : cases) {
        fresh_memory();
        for (uint32_t i = 0; i < c.bytes; ++i) {
            poke_byte(far_add(c.destination, i), peek_byte(far_add(c.source, i)));
        }
        std::vector<uint8_t> expected = memory_now();
        // The reference loop has changed the memory, so the pattern is laid down again to give
        // far_copy the same start.
        fresh_memory();
        far_copy(c.destination, c.source, c.bytes);
        EXPECT_TRUE(memory_now() == expected) << c.what;
    }
}

TEST_F(memory_test, far_block_of_names_the_block_and_the_bytes_asked_for) {
    far_ptr a = far_alloc(64001);
    far_ptr b = far_alloc(10);
    // Offset 64000 is the last of the 64001 bytes asked for.
    far_block in_a = far_block_of(far_ptr{a.segment, 64000});
    EXPECT_EQ(in_a.linear, far_linear(a));
    EXPECT_EQ(in_a.bytes, 64001u);
    // The paragraph's padding after the last byte asked for is in no block.
    EXPECT_EQ(far_block_of(far_ptr{a.segment, 64001}).bytes, 0u);
    // A pointer into b through another segment still finds b.
    far_block in_b = far_block_of(far_ptr{static_cast<uint16_t>(b.segment - 1), 16 + 9});
    // One segment lower adds 16 to the offset, so 16 + 9 is byte 9, the last of b's ten.
    EXPECT_EQ(in_b.linear, far_linear(b));
    EXPECT_EQ(in_b.bytes, 10u);
    far_free(a);
    // A size of 0 is the answer for an address in no block, whether freed or outside the heap.
    EXPECT_EQ(far_block_of(far_ptr{a.segment, 5}).bytes, 0u);
    EXPECT_EQ(far_block_of(far_ptr{0xa000, 0}).bytes, 0u);
}

}  // namespace
