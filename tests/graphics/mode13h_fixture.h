#pragma once
// Tests that draw into the mode 13h screen: a fresh machine in mode 13h and
// ways to read back the picture and the double buffer.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/frame.h"
#include "graphics/video_mode.h"
#include "platform/machine.h"
#include "platform/memory.h"

class mode13h_fixture : public ::testing::Test {
  public:
    struct rect {
        int x1, y1, x2, y2;
    };

  protected:
    void SetUp() override {
        pc::power_on();
        set_video_mode(video_mode_320x200x256);
        // The library's globals outlive the machine: start each test as a
        // program starts.
        reset_library();
    }
    void TearDown() override { reset_library(); }

    static void reset_library() {
        video_buffer = draw_page_0;
        video_buffer_words = draw_page_0;
        double_buffer = far_null;
    }

    // The 64 KiB window of a buffer, as bytes.
    static std::vector<uint8_t> window(far_ptr p, uint32_t bytes = 65536) {
        std::vector<uint8_t> out(bytes);
        far_read(out.data(), p, bytes);
        return out;
    }
    // Takes every byte the far heap can give, big blocks first.
    static void exhaust_far_heap() {
        for (uint32_t size : {65535u, 4096u, 256u, 16u}) {
            while (!far_is_null(far_alloc(size))) {
            }
        }
    }
    static std::vector<uint8_t> screen() { return window(far_ptr{0xa000, 0}); }
    static void paint_screen(uint8_t color) { far_fill(far_ptr{0xa000, 0}, color, 65536); }

    // The rectangles (inclusive corners) that should hold `color`; every other
    // byte of the 64 KiB window should still hold `background`.
    static void expect_only(const std::vector<uint8_t>& bytes, const std::vector<rect>& rects,
                            uint8_t color, uint8_t background) {
        std::vector<uint8_t> expected(bytes.size(), background);
        for (const rect& r : rects) {
            for (int y = r.y1; y <= r.y2; ++y) {
                for (int x = r.x1; x <= r.x2; ++x) {
                    expected[static_cast<std::size_t>(y * 320 + x)] = color;
                }
            }
        }
        int shown = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != expected[i] && shown++ < 5) {
                ADD_FAILURE() << "byte " << i << " (" << i % 320 << ", " << i / 320 << ") is "
                              << int{bytes[i]} << ", expected " << int{expected[i]};
            }
        }
    }
};
