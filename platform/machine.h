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
    // Called at a service point about every millisecond of host time: pump
    // events, feed keys, refresh the display when one is due.
    virtual void poll() {}
    // Called right after each frame shown; `count` starts at 1.
    virtual void frame_shown(uint32_t /*count*/) {}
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

// How fast the emulated machine runs: period, a fast PC of the time (a full
// frame copy takes about 1/70 s); max, as fast as the host goes.
enum class speed { period, max };

// Power on (or reset) the whole machine: memory, devices, BIOS data area,
// vectors, the far heap; text mode 3. A host of nullptr means the built-in
// one (steady clock, no input, no display).
void power_on(host* front_end = nullptr);
// The speed from now on; power_on puts it back to max.
void set_speed(speed s);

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
// host's time now); pixels are palette indices, the palette is the DAC's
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

// The frames shown since power-on.
uint32_t frames_shown();
// The front end's now_ns(): host time in nanoseconds.
uint64_t host_now_ns();

}  // namespace pc
