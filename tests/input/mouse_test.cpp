/*
 * Runs the mouse functions against the emulated driver and checks three things: the value
 * returned, which of the caller's variables changed, and the registers that reached interrupt
 * 0x33. The fixture powers the machine on before it starts the trace, so a test sees just the
 * interrupts it causes itself. Button presses are counted on the driver's side and survive
 * position reads until they are asked for.
 */
#include "input/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/trace.h"

namespace {

class mouse_test : public ::testing::Test {
  protected:
    // Start values that no test expects as a result, so a variable the command should leave alone
    // can be told from one it stored to.
    int16_t x = 111;
    int16_t y = 222;
    int16_t buttons = 333;
    void SetUp() override {
        pc::power_on();
        pc::trace_start();
    }
    void TearDown() override { pc::trace_stop(); }
    // Gives the registers as they were on entry to the driver. It expects exactly one interrupt in
    // the trace, so a test that issues several commands must restart the trace before each.
    const cpu_regs& driver_call() {
        EXPECT_EQ(pc::traced_interrupts().size(), 1u);
        EXPECT_EQ(pc::traced_interrupts().back().number, 0x33);
        return pc::traced_interrupts().back().in;
    }
};

TEST_F(mouse_test, unknown_command_returns_itself_and_calls_no_driver) {
    // -1 is also what a successful reset returns, so the empty trace below is what shows that no
    // driver was called.
    for (int16_t command : {int16_t{7}, int16_t{4}, int16_t{-1}, int16_t{27}}) {
        EXPECT_EQ(mouse_command(command, &x, &y, &buttons), command);
    }
    EXPECT_TRUE(pc::traced_interrupts().empty());
    EXPECT_EQ(x, 111);
    EXPECT_EQ(y, 222);
    EXPECT_EQ(buttons, 333);
}

TEST_F(mouse_test, reset_returns_the_status_and_stores_the_button_count) {
    EXPECT_EQ(mouse_command(mouse_reset, &x, &y, &buttons), -1);
    EXPECT_EQ(driver_call().ax, 0);
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(x, 111);
    EXPECT_EQ(y, 222);
}

TEST_F(mouse_test, reset_without_a_driver_returns_0) {
    // Zero buttons stands for a machine with no mouse driver.
    pc::mouse_attach(0);
    EXPECT_EQ(mouse_command(mouse_reset, &x, &y, &buttons), 0);
}

TEST_F(mouse_test, show_and_hide_return_1_and_store_nothing) {
    for (int16_t command : {mouse_show, mouse_hide}) {
        // Drops the previous command's interrupt, which driver_call would otherwise count as a
        // second one.
        pc::trace_start();
        EXPECT_EQ(mouse_command(command, &x, &y, &buttons), 1);
        EXPECT_EQ(driver_call().ax, command);
    }
    EXPECT_EQ(x, 111);
    EXPECT_EQ(y, 222);
    EXPECT_EQ(buttons, 333);
}

TEST_F(mouse_test, position_fills_all_three) {
    pc::mouse_position_absolute(17, 199);
    pc::mouse_buttons(0x02);
    EXPECT_EQ(mouse_command(mouse_position, &x, &y, &buttons), 1);
    EXPECT_EQ(driver_call().ax, 3);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 199);
    EXPECT_EQ(buttons, 2);
}

TEST_F(mouse_test, motion_fills_x_and_y_only) {
    pc::mouse_position_absolute(300, 103);  // from the centre (320, 100)
    pc::mouse_buttons(0x01);
    EXPECT_EQ(mouse_command(mouse_motion, &x, &y, &buttons), 1);
    EXPECT_EQ(driver_call().ax, 11);
    // Motion is in mickeys, not pixels: 300 - 320 gives -20 across at one per pixel, and 103 - 100
    // gives 3 down, doubled to 6. The button held stays unreported.
    EXPECT_EQ(x, -20);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(buttons, 333);
}

TEST_F(mouse_test, sensitivity_passes_the_three_values_and_keeps_them) {
    x = 30;
    y = 70;
    buttons = 90;
    EXPECT_EQ(mouse_command(mouse_sensitivity, &x, &y, &buttons), 1);
    const cpu_regs& in = driver_call();
    EXPECT_EQ(in.ax, 26);
    // The pointers are inputs for this command: x goes to BX, y to CX and buttons to DX.
    EXPECT_EQ(in.bx, 30);
    EXPECT_EQ(in.cx, 70);
    EXPECT_EQ(in.dx, 90);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 70);
    EXPECT_EQ(buttons, 90);
}

TEST_F(mouse_test, null_pointers_are_skipped) {
    pc::mouse_position_absolute(5, 6);
    // Each pointer is tested by itself, so y is still filled between two nulls.
    EXPECT_EQ(mouse_command(mouse_position, nullptr, &y, nullptr), 1);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(mouse_command(mouse_reset, nullptr, nullptr, nullptr), -1);
}

// mouse_button_pressed counts the clicks of a button between two asks,
// whichever position reads came between, through the driver's counter.
TEST_F(mouse_test, button_presses_are_counted_until_asked) {
    struct click_case {
        const char* what;
        int fitted;                   // buttons of the mouse
        std::vector<uint8_t> held;    // the buttons held, one state after another
        int16_t left, right, middle;  // presses counted
    };
    // The held values are masks: 1 left, 2 right, 4 middle. A press is a bit going from 0 to 1, so
    // 1, 3, 1 is one left press, held throughout, and one right press.
    const click_case cases[] = {
        {"nothing", 3, {}, 0, 0, 0},
        {"a left click", 3, {1, 0}, 1, 0, 0},
        {"two left clicks", 3, {1, 0, 1, 0}, 2, 0, 0},
        {"left held, right clicked", 3, {1, 3, 1}, 1, 1, 0},
        {"the middle one", 3, {4, 0}, 0, 0, 1},
        {"the middle one on two buttons", 2, {4, 0}, 0, 0, 0},
    };
    for (const click_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh machine for each case, so that no presses are left over from the one before.
        pc::power_on();
        pc::mouse_attach(c.fitted);
        mouse_command(mouse_reset, &x, &y, &buttons);
        for (uint8_t held : c.held) {
            pc::mouse_buttons(held);
        }
        // Reading the position must not use up the presses counted so far.
        mouse_command(mouse_position, &x, &y, &buttons);
        EXPECT_EQ(mouse_button_pressed(mouse_button_left), c.left);
        EXPECT_EQ(mouse_button_pressed(mouse_button_right), c.right);
        EXPECT_EQ(mouse_button_pressed(mouse_button_middle), c.middle);
        EXPECT_EQ(mouse_button_pressed(mouse_button_left), 0) << "asked again";
        EXPECT_EQ(mouse_button_pressed(-1), 0);
    }
}

TEST_F(mouse_test, no_driver_no_presses_and_no_driver_call) {
    pc::mouse_attach(0);
    pc::mouse_buttons(1);
    pc::trace_start();
    EXPECT_EQ(mouse_button_pressed(mouse_button_left), 0);
    // Other interrupts are allowed; the mouse interrupt alone must be absent.
    for (const auto& call : pc::traced_interrupts()) {
        EXPECT_NE(call.number, 0x33);
    }
}

}  // namespace
