/*
 * Runs the melting effect over a known picture in video memory and compares the pixels afterwards.
 * The first tests build one melt_column by hand and push it through melt_column_pass, which shows
 * when a column pair steps, what a step paints and where it stops. The others run melt_screen as a
 * whole and work out from the same random numbers how far a pair must have come.
 */
#include "graphics/melt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/video_mode.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "platform/vga.h"

namespace {

uint8_t screen(int x, int y) {
    return pc::vga().vram[static_cast<uint32_t>(y * 320 + x)];
}

// A picture with no black in it, every pixel different from its neighbours.
uint8_t original(int x, int y) {
    // The remainder is 0 to 249, so values run from 1 to 250 and a 0 on the screen can only come
    // from the melt.
    return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250);
}

class melt_test : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::power_on();
        set_video_mode(video_mode_320x200x256);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                pc::vga().vram[static_cast<uint32_t>(y * 320 + x)] = original(x, y);
            }
        }
    }
    // Both bounds are inclusive; every pixel outside them must still be the original one.
    static bool untouched_except(int left, int right) {
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                if ((x < left || x > right) && screen(x, y) != original(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(melt_test, step_moves_the_pair_down_one_line_in_the_colour_of_column_j) {
    // The counter goes from 3 to 4, which equals the speed, so this single pass steps and sets the
    // counter back to 0.
    melt_column c{10, 0, 4, 3};
    melt_column_pass(&c, 3);
    EXPECT_EQ(c.y, 11);
    EXPECT_EQ(c.counter, 0);
    uint8_t sampled = original(3, 14);  // column j, not 2j
    EXPECT_EQ(c.color, sampled);
    for (int x : {6, 7}) {
        EXPECT_EQ(screen(x, 10), 0);
        for (int y = 11; y <= 13; ++y) {
            EXPECT_EQ(screen(x, y), sampled) << x << "," << y;
        }
        EXPECT_EQ(screen(x, 14), original(x, 14));
        EXPECT_EQ(screen(x, 9), original(x, 9));
    }
    EXPECT_TRUE(untouched_except(6, 7));
}

TEST_F(melt_test, column_steps_only_when_its_counter_equals_its_speed) {
    // The counter is raised before it is compared: at speed 3 nine passes make three steps, from
    // 20 to 23, while at speed 0 the counter is already 1 at the first comparison and has missed
    // it.
    struct {
        const char* what;
        int16_t speed, counter;
        int passes;
        int16_t want_y;
    } cases[] = {
        {"speed 3", 3, 0, 9, 23},
        {"speed 0 never steps", 0, 0, 1000, 20},
        {"counter past the speed", 4, 5, 1000, 20},
        {"counter just below", 4, 3, 1, 21},
    };
    for (const auto& c : cases) {
        melt_column column{20, 0, c.speed, c.counter};
        for (int i = 0; i < c.passes; ++i) {
            melt_column_pass(&column, 40);
        }
        EXPECT_EQ(column.y, c.want_y) << c.what;
    }
}

TEST_F(melt_test, column_stops_for_good_at_line_193) {
    melt_column c{192, 0, 1, 0};
    melt_column_pass(&c, 50);
    EXPECT_EQ(c.y, 193);
    EXPECT_EQ(screen(100, 192), 0);
    for (int i = 0; i < 100; ++i) {
        melt_column_pass(&c, 50);
    }
    EXPECT_EQ(c.y, 193);
    for (int y = 193; y < 200; ++y) {
        EXPECT_NE(screen(100, y), 0) << y;
        EXPECT_NE(screen(101, y), 0) << y;
    }
}

TEST_F(melt_test, whole_melt_never_reaches_below_line_195) {
    melt_screen();
    for (int x = 0; x < 320; ++x) {
        for (int y = 196; y < 200; ++y) {
            ASSERT_EQ(screen(x, y), original(x, y)) << x << "," << y;
        }
        ASSERT_EQ(screen(x, 0), 0) << x;  // every column has moved
    }
}

TEST_F(melt_test, whole_melt_follows_each_columns_speed) {
    // The set-up draws one random number per column pair, in order.
    melt_screen();
    // Replays the numbers the melt drew, which holds only as long as melt_screen works from the
    // sequence of seed 1 and draws nothing before the speeds.
    random_seed(1);
    std::vector<int> speeds;
    for (int j = 0; j < melt_columns; ++j) {
        speeds.push_back(random_next() % 9 + 3);
    }
    // Speed 3 steps on passes 3, 6, ..., 498; at pass 500 its counter is 2
    // when the speed drops to 2, so the equality never holds again.
    int checked = 0;
    for (int j = 0; j < melt_columns; ++j) {
        if (speeds[j] != 3) {
            continue;
        }
        ++checked;
        for (int x : {2 * j, 2 * j + 1}) {
            for (int y = 0; y < 166; ++y) {
                ASSERT_EQ(screen(x, y), 0) << x << "," << y;
            }
            for (int y = 169; y < 200; ++y) {
                ASSERT_EQ(screen(x, y), original(x, y)) << x << "," << y;
            }
        }
    }
    // Without a few pairs of speed 3 the loop above would pass without checking anything.
    EXPECT_GT(checked, 5);
}

}  // namespace
