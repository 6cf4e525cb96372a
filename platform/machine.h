#pragma once
// The emulated PC as a host sees it: power on, attach the front end that
// shows the picture and feeds input, read the picture back. Hosts, tests and
// benchmarks use this; the library never does.

#include <array>
#include <cstdint>

namespace pc {

// The front end of the machine. The platform calls it from its service
// points on the program's one thread; none of these may call back into the
// library.
class host {
  public:
    virtual ~host() = default;
    // Host time in nanoseconds, steady.
    virtual uint64_t now_ns();
    // Sleeps until now_ns() reaches the deadline; the machine's pacing.
    virtual void sleep_until_ns(uint64_t deadline_ns);
    // Whether sleep_until_ns returns as soon as any input comes: then the
    // machine sleeps to its deadline in one call and polls after it;
    // otherwise in slices of about a millisecond, polling after each.
    virtual bool sleep_wakes_on_input() { return false; }
    // Called at a service point about every millisecond of host time: pump
    // events, feed keys, refresh the display when one is due.
    virtual void poll() {}
    // Called right after each frame shown; `count` starts at 1.
    virtual void frame_shown(uint32_t /*count*/) {}
    // Called as the emulated display begins a refresh (the start of its
    // vertical retrace), 70 times a second of emulated time; `count` is the
    // refreshes since power-on. Called from wherever the machine's clock
    // passes the moment, even within a library call that draws, so the
    // picture is what a monitor would show then. When the clock passes
    // several refreshes at once (a wait, a slow host) the first and the
    // last are called: the picture stayed as it was between them.
    virtual void vertical_refresh(uint64_t /*count*/) {}
    // The program took over the keyboard (set vector 9) or asked the BIOS
    // keyboard service: the moment keys held "before the first frame" go in.
    virtual void keyboard_taken() {}
    // The next key typed at the terminal, or -1 when none is waiting.
    virtual int terminal_key() { return -1; }
    // A key byte was lost because the keyboard's buffer or the BIOS's was
    // full: the program is not taking its keys.
    virtual void keys_dropped() {}
    // Before the first frame is shown: the program reads its input for the
    // `count`-th time (from 1), in a console read or status check, a start
    // of the game port's timers or a BIOS joystick call. A console read that
    // waits for a key is called again, with its count, while it waits. What
    // the program does between these depends only on what they gave it, so
    // input given at them is replayed exactly.
    virtual void input_read(uint64_t /*count*/) {}
    // No key can come any more from anywhere (standard input at its end and
    // no window): a waiting console read then returns Enter.
    virtual bool input_ended() { return true; }
};

// How fast the emulated machine runs and what its clock is. The BIOS ticks,
// the timer's counts, the retrace, the display's refreshes and the text
// cursor's blink all come from that one clock.
enum class speed {
    // A fast PC of the time (a full frame copy takes about 1/70 s), paced
    // to the host's clock: for a window or a page.
    period,
    // As fast as the host goes, on the host's clock.
    max,
    // The machine's own time: the clock advances with the emulated work
    // alone (video memory written over the bus at the period's rate, the
    // game port's timing reads at a microsecond each; the program's other
    // work takes no time) and, when the program waits on the clock, the
    // retrace or the game port, jumps to the moment what it reads can
    // change. Nothing sleeps, and a run reads the same ticks at the same
    // points on every host under any load. A console read that waits for
    // a key from outside stops the clock meanwhile. For headless runs.
    own_time,
};

// Power on (or reset) the whole machine: memory, devices, BIOS data area,
// vectors, the far heap; text mode 3. A host of nullptr means the built-in
// one (steady clock, no input, no display).
void power_on(host* front_end = nullptr);
// The speed from now on; power_on puts it back to max. Going to or from
// own_time starts the clock again as at power-on: own time at 0, the BIOS
// tick counter at midnight (so every run starts alike); the host's clock
// with the tick counter at the time of day. Hosts set it right after
// power_on, before the program runs.
void set_speed(speed s);

// The emulated display refreshes 70 times a second; a refresh begins at
// each whole multiple of this on the machine's clock.
constexpr uint64_t refresh_ns = 1'000'000'000 / 70;
// Emulated time since power-on (or since set_speed started the clock
// again), in nanoseconds; at period and max the host's time, less what a
// host's now_ns() leaves out (a pause).
uint64_t emulated_ns();
// The display's refreshes since power-on, as vertical_refresh counts them.
uint64_t refresh_count();
// When refresh `count` began, in emulated time since power-on (0 for the
// one under way at power-on).
uint64_t refresh_start_ns(uint64_t count);

// What a program reads while it waits for something to change, as bits.
enum read_source : uint8_t {
    read_clock = 1,      // the BIOS tick counter or the timer's counts
    read_retrace = 2,    // the VGA's input status
    read_game_port = 4,  // the game port or the BIOS joystick service
    read_keyboard = 8,   // a console read, or the BIOS keyboard service
    read_mouse = 16,     // the mouse driver
};
// The sources the program read in the last `within_ns` of emulated time:
// a host that finds a program waiting for input that cannot come names
// what it waits on.
uint8_t recent_reads(uint64_t within_ns);

// Key scan-code bytes (set 1) from the keyboard, queued in the keyboard
// controller and delivered on IRQ 1 one after another, each once the
// program's handler has ended the interrupt of the last.
void keyboard_bytes(const uint8_t* bytes, int count);

// Whether the keyboard interrupt goes to a routine of the program's (which
// keeps its own table of keys held) rather than the BIOS's.
bool program_keyboard_routine();

// The two joysticks behind the game port: stick 1 (A) and stick 2 (B),
// buttons 1 and 2 on each. Hosts call these from poll() or before the
// program starts; a stick starts unplugged, and plugging it in or out puts
// it at its centre with its buttons released. Positions run from -1.0 (left,
// up) to 1.0 (right, down) and are clamped to that range. Other stick or
// button numbers are ignored.
void joystick_connect(int stick, bool connected);
// Moves a plugged-in stick to (x, y).
void joystick_axes(int stick, double x, double y);
// Presses or releases a button of a plugged-in stick.
void joystick_button(int stick, int button, bool pressed);
// Whether the stick is plugged in.
bool joystick_connected(int stick);
// The game port tells apart 1101 steps of each axis: the step (0 at -1.0,
// 1100 at 1.0) a position reads as.
int joystick_step(double position);
// The position in the middle of a step.
double joystick_step_middle(int step);

constexpr int picture_max_width = 720;   // text mode's 80 columns of 9 pixels
constexpr int picture_max_height = 400;  // the unchained mode's and text mode's lines
// The picture as the adapter scans it out now: 320 x 200 in mode 13h, 320 x
// 400 unchained, 720 x 400 in text mode (its cursor and blinking as at the
// machine's clock now); pixels are palette indices, the palette is the DAC's
// (components 0..63).
struct picture {
    int width = 0;   // in pixels
    int height = 0;  // in lines
    std::array<uint8_t, picture_max_width * picture_max_height>
        pixels{};                                       // width * height used, row by row
    std::array<std::array<uint8_t, 3>, 256> palette{};  // red, green, blue, 0..63
};
// Copies the picture as scanned out now into out.
void snapshot(picture& out);
// A number that moves on whenever the picture as scanned out changes: a
// write into the video memory in view, the DAC, the display start, the
// mode, text memory and the text cursor's blink. Reading it changes
// nothing, so any number of readers (a window, a recording) each compare
// it with the version they last took.
uint64_t picture_version();

// The mouse, as the host reports it; called from the host's poll or
// frame_shown. Buttons are bit 0 left, bit 1 right, bit 2 middle.
// mouse_attach fits a mouse of 1 to 3 buttons (3 at power-on) or, with 0,
// takes the driver away, so int 33h finds none.
void mouse_attach(int buttons);
// Relative motion in mickeys (a moved mouse): the motion counters take it
// as it is, the position moves by it scaled by the driver's sensitivity.
void mouse_moved(int dx, int dy);
// A pointer position in the driver's range, 0..639 across and 0..199 down
// (a window host maps its pixel (px, py) of a w x h picture to px * 640 / w,
// py * 200 / h); the motion counters count the way there as mickeys.
void mouse_position_absolute(int x, int y);
// The buttons held now, as bits (bit 0 left, 1 right, 2 middle).
void mouse_buttons(uint8_t held);
// Whether the program has the driver's cursor shown (a window host then
// hides its own pointer over the picture).
bool mouse_cursor_shown();
// The time on the machine's clock (the host's now_ns() at period and max)
// at which the program last asked the driver where the mouse is, how it
// moved or what its buttons did (functions 3, 5, 6, 11); 0 before it ever
// did. A program that reads the mouse with the
// driver's cursor hidden draws a pointer of its own, and a window host
// hides the system's over it.
uint64_t mouse_last_read_ns();

// The frames shown since power-on.
uint32_t frames_shown();
// The bytes written into video memory since power-on: a host tells a
// program that draws from one that only waits.
uint64_t video_bytes_written();

}  // namespace pc
