#include <gtest/gtest.h>

#include <cstdint>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "tests/support/fake_host.h"

namespace {

cpu_regs driver(uint16_t function, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    cpu_regs regs;
    regs.ax = function;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    int86(0x33, &regs, &regs);
    return regs;
}

void chained_graphics_mode() {
    cpu_regs regs;
    regs.ax = 0x0013;
    int86(0x10, &regs, &regs);
}

class mouse_driver_test : public ::testing::Test {
  protected:
    test::fake_host clock;
    void SetUp() override { pc::power_on(&clock); }
};

TEST_F(mouse_driver_test, reset_reports_the_driver_and_its_buttons) {
    cpu_regs r = driver(0);
    EXPECT_EQ(r.ax, 0xffff);
    EXPECT_EQ(r.bx, 3);
    pc::mouse_attach(2);
    EXPECT_EQ(driver(0).bx, 2);
}

TEST_F(mouse_driver_test, without_a_mouse_interrupt_33h_answers_nothing) {
    pc::mouse_attach(0);
    cpu_regs r = driver(0);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bx, 0);
}

TEST_F(mouse_driver_test, reset_centres_the_position_and_clears_the_counters) {
    pc::mouse_position_absolute(600, 20);
    driver(0);
    cpu_regs r = driver(3);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 100);
    r = driver(11);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
}

TEST_F(mouse_driver_test, position_stays_in_the_range_and_buttons_are_reported) {
    struct {
        int x, y;
        uint16_t want_x, want_y;
    } cases[] = {{0, 0, 0, 0}, {639, 199, 639, 199}, {700, -5, 639, 0}, {-1, 250, 0, 199}};
    for (auto c : cases) {
        pc::mouse_position_absolute(c.x, c.y);
        cpu_regs r = driver(3);
        EXPECT_EQ(r.cx, c.want_x) << c.x;
        EXPECT_EQ(r.dx, c.want_y) << c.y;
    }
    pc::mouse_buttons(0x05);
    EXPECT_EQ(driver(3).bx, 0x05);
    pc::mouse_attach(2);  // a two-button mouse has no middle button
    EXPECT_EQ(driver(3).bx, 0x01);
}

TEST_F(mouse_driver_test, a_click_between_two_reads_is_seen_down_once) {
    pc::mouse_buttons(0x01);
    pc::mouse_buttons(0x00);
    EXPECT_EQ(driver(3).bx, 0x01);
    EXPECT_EQ(driver(3).bx, 0x00);
    // Held across reads, it shows down in each; released, up.
    pc::mouse_buttons(0x02);
    EXPECT_EQ(driver(3).bx, 0x02);
    EXPECT_EQ(driver(3).bx, 0x02);
    pc::mouse_buttons(0x00);
    EXPECT_EQ(driver(3).bx, 0x00);
}

TEST_F(mouse_driver_test, press_and_release_counters_count_every_click_and_where_it_was) {
    pc::mouse_position_absolute(100, 50);
    pc::mouse_buttons(0x01);
    pc::mouse_buttons(0x00);
    pc::mouse_position_absolute(200, 60);
    pc::mouse_buttons(0x01);
    pc::mouse_position_absolute(300, 70);
    pc::mouse_buttons(0x00);
    pc::mouse_buttons(0x04);
    struct {
        uint16_t function, button, count, x, y;
    } cases[] = {
        {5, 0, 2, 200, 60},  // left: two presses, the last at (200, 60)
        {6, 0, 2, 300, 70},  // and two releases
        {5, 0, 0, 200, 60},  // counted since the last read
        {5, 2, 1, 300, 70},  // the middle one, still held
        {6, 2, 0, 0, 0},     // never released
        {5, 1, 0, 0, 0},     // the right one, never pressed
    };
    for (const auto& c : cases) {
        cpu_regs r = driver(c.function, c.button);
        EXPECT_EQ(r.ax, 0x04) << c.function << " " << c.button;  // held now
        EXPECT_EQ(r.bx, c.count) << c.function << " " << c.button;
        EXPECT_EQ(r.cx, c.x) << c.function << " " << c.button;
        EXPECT_EQ(r.dx, c.y) << c.function << " " << c.button;
    }
    EXPECT_EQ(driver(5, 3).bx, 0);  // no fourth button
    driver(0);                      // a reset clears the counters
    pc::mouse_buttons(0x00);
    EXPECT_EQ(driver(6, 2).bx, 1);
    EXPECT_EQ(driver(5, 2).bx, 0);
}

TEST_F(mouse_driver_test, motion_counters_count_since_the_last_read) {
    pc::mouse_position_absolute(330, 90);  // from the centre (320, 100)
    pc::mouse_position_absolute(335, 95);
    cpu_regs r = driver(11);
    EXPECT_EQ(static_cast<int16_t>(r.cx), 15);
    EXPECT_EQ(static_cast<int16_t>(r.dx), -10);  // two mickeys a line down
    r = driver(11);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    pc::mouse_moved(-7, 9);
    r = driver(11);
    EXPECT_EQ(static_cast<int16_t>(r.cx), -7);
    EXPECT_EQ(static_cast<int16_t>(r.dx), 9);
}

TEST_F(mouse_driver_test, motion_counters_saturate_instead_of_wrapping) {
    for (int i = 0; i < 10; ++i) {
        pc::mouse_moved(10000, -10000);
    }
    cpu_regs r = driver(11);
    EXPECT_EQ(static_cast<int16_t>(r.cx), 32767);
    EXPECT_EQ(static_cast<int16_t>(r.dx), -32768);
}

TEST_F(mouse_driver_test, sensitivity_scales_relative_motion) {
    pc::mouse_moved(10, 8);  // default: 8 mickeys a unit across, 16 down
    cpu_regs r = driver(3);
    EXPECT_EQ(r.cx, 330);
    EXPECT_EQ(r.dx, 104);
    driver(26, 100, 25, 50);
    pc::mouse_moved(10, 8);
    r = driver(3);
    EXPECT_EQ(r.cx, 350);
    EXPECT_EQ(r.dx, 106);
}

TEST_F(mouse_driver_test, fast_motion_moves_twice_as_far) {
    clock.now += 1'000'000'000;
    pc::mouse_moved(60, 0);  // 60 mickeys in a second: below the threshold
    EXPECT_EQ(driver(3).cx, 380);
    clock.now += 1'000'000'000;
    pc::mouse_moved(70, 0);
    EXPECT_EQ(driver(3).cx, 520);
    driver(26, 50, 50, 100);  // threshold 128 mickeys a second
    clock.now += 1'000'000'000;
    pc::mouse_moved(-70, 0);
    EXPECT_EQ(driver(3).cx, 450);
}

TEST_F(mouse_driver_test, sensitivity_is_kept_within_0_to_100) {
    driver(26, 20, 300, 0);
    cpu_regs r = driver(27);
    EXPECT_EQ(r.bx, 20);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 0);
}

TEST_F(mouse_driver_test, shown_cursor_is_drawn_over_the_picture_and_taken_away) {
    chained_graphics_mode();
    pc::vga().vram.fill(7);
    pc::mouse_position_absolute(100, 50);  // screen pixel (50, 50)
    driver(1);
    auto& vram = pc::vga().vram;
    EXPECT_EQ(vram[50 * 320 + 50], 0);      // the tip, outline
    EXPECT_EQ(vram[52 * 320 + 51], 15);     // inside the arrow
    EXPECT_EQ(vram[50 * 320 + 51], 7);      // beside the tip, left alone
    pc::mouse_position_absolute(300, 150);  // it follows the mouse
    EXPECT_EQ(vram[52 * 320 + 51], 7);
    EXPECT_EQ(vram[152 * 320 + 151], 15);
    driver(2);
    for (uint32_t i = 0; i < 64000; ++i) {
        ASSERT_EQ(vram[i], 7) << i;
    }
}

TEST_F(mouse_driver_test, cursor_shows_only_when_shown_as_often_as_hidden) {
    chained_graphics_mode();
    auto& vram = pc::vga().vram;
    pc::mouse_position_absolute(0, 0);
    driver(2);
    driver(1);  // hidden twice, shown once: still hidden
    EXPECT_EQ(vram[2 * 320 + 1], 0);
    driver(1);
    EXPECT_EQ(vram[2 * 320 + 1], 15);
    driver(1);  // a third show does not need a third hide
    driver(2);
    EXPECT_EQ(vram[2 * 320 + 1], 0);
}

TEST_F(mouse_driver_test, cursor_is_clipped_at_the_screen_edge) {
    chained_graphics_mode();
    pc::vga().vram.fill(9);
    pc::mouse_position_absolute(639, 199);  // pixel (319, 199)
    driver(1);
    EXPECT_EQ(pc::vga().vram[199 * 320 + 319], 0);
    EXPECT_EQ(pc::vga().vram[199 * 320 + 320], 9);  // not wrapped onto the next line
    EXPECT_EQ(pc::vga().vram[200 * 320 + 319], 9);  // nor below the screen
    driver(2);
    EXPECT_EQ(pc::vga().vram[199 * 320 + 319], 9);
}

TEST_F(mouse_driver_test, what_was_drawn_over_the_cursor_stays_when_it_goes) {
    chained_graphics_mode();
    pc::vga().vram.fill(7);
    pc::mouse_position_absolute(100, 50);
    driver(1);
    // Drawn over the cursor, in its own colours too: 0 over the tip's
    // outline, 15 over the arrow's inside, 3 everywhere else.
    far_fill(far_ptr{0xa000, 0}, 3, 30000);
    poke_byte(far_ptr{0xa000, 50 * 320 + 50}, 0);
    poke_byte(far_ptr{0xa000, 52 * 320 + 51}, 15);
    pc::mouse_position_absolute(200, 60);
    auto& vram = pc::vga().vram;
    EXPECT_EQ(vram[50 * 320 + 50], 0);
    EXPECT_EQ(vram[52 * 320 + 51], 15);
    EXPECT_EQ(vram[53 * 320 + 51], 3);
    EXPECT_EQ(vram[62 * 320 + 101], 15);
    driver(2);
    EXPECT_EQ(vram[62 * 320 + 101], 3);
}

TEST_F(mouse_driver_test, a_frame_in_the_cursors_colours_leaves_no_trace_of_it) {
    chained_graphics_mode();
    pc::vga().vram.fill(7);
    pc::mouse_position_absolute(100, 50);
    driver(1);
    for (uint8_t colour : {uint8_t{0}, uint8_t{15}}) {
        far_fill(far_ptr{0xa000, 0}, colour, 64000);  // a whole frame of one colour
        pc::mouse_position_absolute(300, 150);        // the cursor moves away
        pc::mouse_position_absolute(100, 50);         // and back
        pc::mouse_position_absolute(300, 150);
        driver(2);
        for (uint32_t i = 0; i < 64000; ++i) {
            ASSERT_EQ(pc::vga().vram[i], colour) << int{colour} << " at " << i;
        }
        driver(1);
    }
}

TEST_F(mouse_driver_test, a_mode_set_takes_the_cursor_off_the_old_screen) {
    chained_graphics_mode();
    far_fill(far_ptr{0xa000, 0}, 7, 64000);
    pc::mouse_position_absolute(100, 50);
    driver(1);
    chained_graphics_mode();  // a fresh, black screen: the cursor goes on top of it
    auto& vram = pc::vga().vram;
    EXPECT_EQ(vram[52 * 320 + 51], 15);
    pc::mouse_position_absolute(300, 150);
    EXPECT_EQ(vram[52 * 320 + 51], 0);
    driver(2);
    for (uint32_t i = 0; i < 64000; ++i) {
        ASSERT_EQ(vram[i], 0) << i;
    }
    // Keeping the picture (bit 7 of the mode) keeps it without the cursor.
    far_fill(far_ptr{0xa000, 0}, 7, 64000);
    driver(1);
    cpu_regs regs;
    regs.ax = 0x0093;
    int86(0x10, &regs, &regs);
    driver(2);
    for (uint32_t i = 0; i < 64000; ++i) {
        ASSERT_EQ(vram[i], 7) << i;
    }
}

TEST_F(mouse_driver_test, a_whole_frame_written_under_a_shown_cursor_keeps_it_on_top) {
    chained_graphics_mode();
    pc::mouse_position_absolute(100, 50);
    driver(1);
    far_ptr frame = far_alloc(64000);
    far_fill(frame, 6, 64000);
    far_copy(far_ptr{0xa000, 0}, frame, 64000);  // a frame shown
    auto& vram = pc::vga().vram;
    EXPECT_EQ(vram[52 * 320 + 51], 15);
    EXPECT_EQ(vram[50 * 320 + 50], 0);
    EXPECT_EQ(vram[50 * 320 + 51], 6);
    driver(2);  // what comes back is the new frame, not the old picture
    for (uint32_t i = 0; i < 64000; ++i) {
        ASSERT_EQ(vram[i], 6) << i;
    }
}

TEST_F(mouse_driver_test, a_host_looking_in_while_a_frame_is_copied_sees_the_cursor) {
    // At the period speed the copy waits for the bus, and the host's polls
    // come while it does: a window takes its picture there.
    pc::set_speed(pc::speed::period);
    chained_graphics_mode();
    pc::mouse_position_absolute(300, 150);
    driver(1);
    far_ptr frame = far_alloc(64000);
    far_fill(frame, 6, 64000);
    int looks = 0, without = 0, new_frame = 0;  // polls, without the cursor, after the copy
    clock.on_poll = [&] {
        ++looks;
        const auto& vram = pc::vga().vram;
        without += vram[152 * 320 + 151] != 15 || vram[150 * 320 + 150] != 0;
        new_frame += vram[150 * 320 + 151] == 6;
    };
    far_copy(far_ptr{0xa000, 0}, frame, 64000);
    clock.on_poll = nullptr;
    EXPECT_GT(new_frame, 0) << "no poll came after the cursor's rows were copied";
    EXPECT_EQ(without, 0) << "of " << looks << " looks";
}

TEST_F(mouse_driver_test, each_look_at_the_mouse_is_timed_and_nothing_else) {
    EXPECT_EQ(pc::mouse_last_read_ns(), 0u);
    struct {
        uint16_t function;
        bool looks;
    } cases[] = {{0, false}, {1, false}, {2, false},  {3, true},  {5, true},
                 {6, true},  {11, true}, {26, false}, {27, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        uint64_t before = pc::mouse_last_read_ns();
        clock.now += 1'000'000;
        uint64_t at = clock.now;
        driver(c.function, 0, 50, 50);
        EXPECT_EQ(pc::mouse_last_read_ns(), c.looks ? at : before);
    }
    uint64_t last = pc::mouse_last_read_ns();
    clock.now += 1'000'000;
    pc::mouse_position_absolute(10, 10);  // the host moving it is no look
    pc::mouse_buttons(1);
    EXPECT_EQ(pc::mouse_last_read_ns(), last);
}

TEST_F(mouse_driver_test, no_cursor_in_text_mode) {
    pc::vga().vram.fill(4);
    driver(1);
    for (uint32_t i = 0; i < 64000; ++i) {
        ASSERT_EQ(pc::vga().vram[i], 4) << i;
    }
}

}  // namespace
