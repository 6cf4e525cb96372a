// The SDL path of the sticks, driven by SDL's virtual joysticks: no device
// and no display needed.

#include <SDL.h>
#include <gtest/gtest.h>

#include "host/sdl/joysticks.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace {

struct positions {
    uint16_t ax, bx, cx, dx;
};

// BIOS interrupt 15h, function 84h with DX = 1 reads the positions: AX and BX are stick A's x and
// y, CX and DX stick B's. The tests expect 574 at the centre, 24 and 1124 at the ends, and 0 for
// an absent stick.
positions bios_positions() {
    cpu_regs regs;
    regs.ax = 0x8400;
    regs.dx = 1;
    int86(0x15, &regs, &regs);
    return {regs.ax, regs.bx, regs.cx, regs.dx};
}

// The upper four bits are buttons A1, A2, B1 and B2, from bit 4 up, and a pressed one reads 0: A1
// alone turns f0h into e0h. The mask drops the axis bits.
uint8_t buttons_at_port() {
    return static_cast<uint8_t>(inp(0x201) & 0xf0);
}

class sdl_joysticks_test : public ::testing::Test {
  protected:
    host::sdl_joysticks sticks;
    host::sticks_state applied;
    void SetUp() override {
        pc::power_on();
        // Must precede SDL_Init, which would otherwise install SDL's own SIGINT and SIGTERM
        // handlers.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(sticks.open()) << SDL_GetError();
        pump();
    }
    void TearDown() override {
        // Detaching a device moves the later indices down, so counting up would skip some.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i) {
            SDL_JoystickDetachVirtual(i);
        }
        pump();
    }
    // What the window host does with every batch of events.
    void pump() {
        SDL_Event e;
        // Values set on a virtual device take effect only in SDL's joystick update, which this
        // call runs; without a pump the machine keeps the old position.
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) {
            sticks.handle(e);
        }
        host::apply_sticks(sticks.state(), applied);
    }
    // A virtual device of `type`, with two axes and two buttons; its index.
    int attach(SDL_JoystickType type) {
        int index = SDL_JoystickAttachVirtual(type, 2, 2, 0);
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_GE(index, 0) << SDL_GetError();
        pump();
        return index;
    }
    // SDL finds only opened joysticks here, so the result is null until a pump has let `sticks`
    // open the device. The pointer is borrowed; the tests don't close it.
    SDL_Joystick* handle_of(int index) {
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    }
};

TEST_F(sdl_joysticks_test, a_game_controller_becomes_stick_a) {
    EXPECT_FALSE(pc::joystick_connected(1));
    int index = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    ASSERT_TRUE(pc::joystick_connected(1));
    EXPECT_FALSE(pc::joystick_connected(2));
    positions centre = bios_positions();
    EXPECT_EQ(centre.ax, 574);
    EXPECT_EQ(centre.bx, 574);
    EXPECT_EQ(centre.cx, 0);

    SDL_Joystick* j = handle_of(index);
    ASSERT_NE(j, nullptr);
    SDL_JoystickSetVirtualAxis(j, 0, -32768);
    SDL_JoystickSetVirtualAxis(j, 1, 32767);
    SDL_JoystickSetVirtualButton(j, 0, 1);
    pump();
    positions moved = bios_positions();
    EXPECT_EQ(moved.ax, 24);
    EXPECT_EQ(moved.bx, 1124);
    EXPECT_EQ(buttons_at_port(), 0xe0);  // A1 pressed
    SDL_JoystickSetVirtualButton(j, 0, 0);
    SDL_JoystickSetVirtualButton(j, 1, 1);
    pump();
    EXPECT_EQ(buttons_at_port(), 0xd0);  // A2 pressed
}

TEST_F(sdl_joysticks_test, a_plain_joystick_reads_its_first_axes_and_buttons) {
    int index = attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK);
    ASSERT_TRUE(pc::joystick_connected(1));
    SDL_Joystick* j = handle_of(index);
    ASSERT_NE(j, nullptr);
    // The opposite corner from the controller test, so swapped axes would show in one of the two.
    SDL_JoystickSetVirtualAxis(j, 0, 32767);
    SDL_JoystickSetVirtualAxis(j, 1, -32768);
    SDL_JoystickSetVirtualButton(j, 1, 1);
    pump();
    positions moved = bios_positions();
    EXPECT_EQ(moved.ax, 1124);
    EXPECT_EQ(moved.bx, 24);
    EXPECT_EQ(buttons_at_port(), 0xd0);
}

TEST_F(sdl_joysticks_test, devices_come_and_go_while_running) {
    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    int second = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    EXPECT_TRUE(pc::joystick_connected(1));
    EXPECT_TRUE(pc::joystick_connected(2));
    SDL_JoystickSetVirtualButton(handle_of(second), 0, 1);
    pump();
    EXPECT_EQ(buttons_at_port(), 0xb0);  // B1 pressed

    // This is a device index, not a stick's place: the second device moves down to index 0 but
    // remains stick B.
    SDL_JoystickDetachVirtual(0);  // the first is pulled out
    pump();
    EXPECT_FALSE(pc::joystick_connected(1));
    EXPECT_TRUE(pc::joystick_connected(2));
    EXPECT_EQ(bios_positions().ax, 0);
    EXPECT_EQ(bios_positions().cx, 574);

    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);  // a new one takes the free place
    EXPECT_TRUE(pc::joystick_connected(1));
    EXPECT_EQ(bios_positions().ax, 574);

    attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER);  // a third waits
    // Index 0 is now the old second device, stick B, so the waiting third has to take place 2.
    SDL_JoystickDetachVirtual(0);
    pump();
    EXPECT_TRUE(pc::joystick_connected(1));
    EXPECT_TRUE(pc::joystick_connected(2));
}

}  // namespace
