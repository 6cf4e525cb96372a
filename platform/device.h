#pragma once
// How the emulated devices plug into the machine: port handlers by number,
// built-in interrupt services by vector, a reset hook each. Only platform/
// includes this.

#include <cstdint>

#include "platform/interrupts.h"
#include "platform/machine.h"

namespace pc {

using port_reader = uint8_t (*)(uint16_t port);
using port_writer = void (*)(uint16_t port, uint8_t value);
void register_ports(uint16_t first, uint16_t last, port_reader reader, port_writer writer);

// A service built into the BIOS, DOS or a driver, run by int86 for its vector.
using interrupt_service = void (*)(cpu_regs& regs);
void register_service(uint8_t vector, interrupt_service service);

// The far address of a routine built into the BIOS (in the F000h segment),
// so that a vector can point at it and a program can save and restore it.
far_ptr bios_routine_address(interrupt_routine routine);
// Call the routine a far address names, as the processor does when an
// interrupt arrives (interrupts off until the routine enables them or
// returns). False when the address names no routine.
bool call_routine(far_ptr address);

// Interrupt vector table at 0000:0000.
far_ptr get_vector(uint8_t number);
void set_vector(uint8_t number, far_ptr address);

// Hardware interrupt lines through the interrupt controller. raise_irq marks
// the line pending; it is delivered at a service point while interrupts are
// enabled and the controller has no interrupt in service.
void raise_irq(int line);
void end_of_interrupt();
bool irq_in_service();

// Service points. Every port access, interrupt call, tick read, console read
// and video memory access runs one; with nothing due it costs a branch. The
// slow path, taken when an interrupt is due and every so many points, looks
// at the clock, asks the host for input when a poll interval has passed and
// delivers the interrupts that are due.
namespace detail {
extern bool attention;
extern int countdown;
extern uint32_t points;  // service points run, for telling a spin from work
void service();
}  // namespace detail
inline void service_point() {
    ++detail::points;
    if (detail::attention || --detail::countdown <= 0) {
        detail::service();
    }
}
// For calls that do real work anyway (interrupt services, console reads):
// the slow path every time.
inline void heavy_service_point() {
    ++detail::points;
    detail::service();
}
// Ask for the slow path at the next service point (an interrupt became due).
inline void request_attention() {
    detail::attention = true;
}

host& front_end();

// The machine's clock in nanoseconds, which every device's timing reads:
// the host's time at period and max, the machine's own at own_time.
uint64_t clock_ns();
// At own_time, the device's work takes `ns` of the machine's time; on the
// host's clock the work takes what it takes.
void pass_own_time(uint64_t ns);
// The program read `source` (for recent_reads).
void note_read(read_source source);

// The program spins on a value that cannot change before `deadline_ns` on
// the machine's clock (the tick counter, the retrace bit, the game port's
// buttons). On the host's clock its time passes without a busy core, its
// input looked at as ever, until then or until an interrupt gives the
// program something to do; at own_time the clock goes to the deadline.
void idle_until_ns(uint64_t deadline_ns);

// Tells a program spinning on one value from one that works between its
// reads: a read of the same value as the last, with no other service point
// between and within a few microseconds of it, is a spin once it has come
// a number of times in a row. At own_time the program's work takes no time,
// so a read of the same value with the clock where it was is a repeat
// whatever came between: nothing the program did can change what it reads.
struct spin_watch {
    uint32_t value = 0;
    uint32_t point = 0;
    uint64_t ns = 0;
    int repeats = 0;
};
// Called by a device's read after its own service point, with the value it
// gives and the machine's clock at the read.
bool spinning(spin_watch& watch, uint32_t value, uint64_t now_ns);
// idle_until_ns for a spin `watch` noticed: the read that follows the idle
// still counts as the spin going on.
void idle_spin(spin_watch& watch, uint64_t deadline_ns);

// An input read of the program before its first frame (see host::input_read):
// counted and the host told; input_read_waits tells it again, uncounted,
// while a console read waits.
void count_input_read();
void input_read_waits();

// The keyboard controller: latch the next queued byte and raise IRQ 1 when
// the previous one has been serviced. Run from the service slow path.
void keyboard_service();
// Whether bytes from the keyboard are still on their way to a program (queued,
// or latched with their interrupt not yet delivered).
bool keyboard_bytes_queued();

// The BIOS tick counter at 0040:006Ch follows the machine's clock; bring it
// up to date before it is read (a program spinning on it waits until the
// next tick). The rate follows timer channel 0's count (0 is 65536).
void update_bios_clock();
void set_timer_divisor(uint32_t count);
// The clock started again (set_speed): the tick counter at midnight or at
// the time of day, the timer's counters loaded now.
void restart_bios_clock(bool at_midnight);
void restart_timer();

// A frame was shown (a full-frame write into video memory, or the display
// start moved): counted, and the host is told.
void count_frame_shown();
// A new frame went into video memory while the mouse cursor was shown: the
// driver puts its cursor back on top of it, over what the frame brought.
void mouse_cursor_over_frame();
// Video bytes first to first + bytes - 1 were written through the window in
// the chained mode: the cursor's pixels among them are the program's now.
void mouse_video_written(uint32_t first, uint32_t bytes);
// Around a BIOS mode set: the cursor comes off the old screen and, while
// shown, goes on the new one.
void mouse_before_mode_set();
void mouse_after_mode_set();

// The emulated bus: `bytes` written into video memory. At the period speed
// the program is held back so that a 64000-byte frame takes about 1/70 s.
void charge_bus(uint32_t bytes);

}  // namespace pc
