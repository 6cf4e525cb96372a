/*
 * Calls the emulated DOS service, interrupt 0x21, and checks interrupt vectors, console input and
 * console output. Input comes from the fake host's terminal or from scan codes, and console_output
 * pairs what a function returned with what reached standard output, so that an echo can be told
 * from the character read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/support/fake_host.h"

namespace {

// Only its address matters: the tests store it in vectors and never raise those interrupts.
void program_routine() {}

class dos_test : public ::testing::Test {
  protected:
    test::fake_host host;
    void SetUp() override { pc::power_on(&host); }
    static cpu_regs dos(uint8_t function, uint8_t al = 0) {
        cpu_regs regs;
        regs.ax = make_word(function, al);
        int86(0x21, &regs, &regs);
        return regs;
    }
    // Gives the characters read, a bar, then the text shown: "y|y" with echo, "n|" without.
    static std::string console_output(uint8_t function, int times) {
        ::testing::internal::CaptureStdout();
        std::string read;
        for (int i = 0; i < times; ++i) {
            read += static_cast<char>(low_byte(dos(function).ax));
        }
        std::string shown = ::testing::internal::GetCapturedStdout();
        return read + "|" + shown;
    }
};

TEST_F(dos_test, set_and_get_vector) {
    far_ptr routine = routine_address(program_routine);
    cpu_regs regs;
    // Function 25h in the high byte, vector 60h in the low one. The address goes in through ds:dx
    // and comes back from function 35h in es:bx.
    regs.ax = 0x2560;
    regs.ds = routine.segment;
    regs.dx = routine.offset;
    int86(0x21, &regs, &regs);
    cpu_regs got = dos(0x35, 0x60);
    EXPECT_EQ(got.es, routine.segment);
    EXPECT_EQ(got.bx, routine.offset);
    EXPECT_EQ(host.keyboard_taken_calls, 0);
}

TEST_F(dos_test, taking_vector_9_tells_the_host_and_giving_it_back_does_not) {
    cpu_regs bios = dos(0x35, 0x09);
    far_ptr routine = routine_address(program_routine);
    cpu_regs regs;
    regs.ax = 0x2509;
    regs.ds = routine.segment;
    regs.dx = routine.offset;
    int86(0x21, &regs, &regs);
    EXPECT_EQ(host.keyboard_taken_calls, 1);
    // int86 writes its results over the same registers, so the function number is loaded again.
    regs.ax = 0x2509;
    regs.ds = bios.es;
    regs.dx = bios.bx;
    int86(0x21, &regs, &regs);
    EXPECT_EQ(host.keyboard_taken_calls, 1);
}

TEST_F(dos_test, console_input_with_and_without_echo) {
    host.terminal = {'y', 'n'};
    EXPECT_EQ(console_output(0x01, 1), "y|y");
    EXPECT_EQ(console_output(0x08, 1), "n|");
    host.terminal = {'q'};
    EXPECT_EQ(console_output(0x07, 1), "q|");
}

TEST_F(dos_test, an_ended_input_reads_as_enter_and_echoes_a_carriage_return) {
    // The host's terminal holds no characters here, so the read is answered with Enter instead of
    // waiting.
    EXPECT_EQ(console_output(0x01, 1), "\r|\r");
}

TEST_F(dos_test, control_characters_echo_in_caret_form) {
    host.terminal = {0x1b, 0x03, '\b'};
    // The caret form adds 0x40 to the code: 0x1b becomes '[' and 0x03 becomes 'C'. Backspace is
    // sent as it is.
    EXPECT_EQ(console_output(0x01, 1), "\x1b|^[");
    EXPECT_EQ(console_output(0x01, 1), "\x03|^C");
    EXPECT_EQ(console_output(0x01, 1), "\b|\b");
}

TEST_F(dos_test, a_key_without_a_character_reads_as_zero_then_its_scan_code) {
    const uint8_t f1[] = {0x3b, 0xbb};
    pc::keyboard_bytes(f1, 2);
    // The length is given because the expected text begins with a zero byte, which would otherwise
    // end it.
    EXPECT_EQ(console_output(0x08, 2), std::string("\0\x3b|", 3));
}

TEST_F(dos_test, character_and_string_output) {
    ::testing::internal::CaptureStdout();
    cpu_regs regs;
    regs.ax = 0x0200;
    regs.dx = 'A';
    int86(0x21, &regs, &regs);
    far_ptr text = far_alloc(16);
    // Output stops at the '$', which is not printed itself, so the d must not appear.
    far_write(text, "bc$d", 4);
    regs.ax = 0x0900;
    regs.ds = text.segment;
    regs.dx = text.offset;
    int86(0x21, &regs, &regs);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Abc");
}

}  // namespace
