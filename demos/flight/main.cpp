// flight as a Linux program: the host reads its options, builds the
// emulated PC and runs the program's own entry on it.

#include "demos/flight/flight.h"
#include "host/program.h"

namespace {

constexpr const char* keys =
    "Keys: the arrow keys steer the raven, Esc ends the program and prints the\n"
    "frame count and rate. At the start flight asks whether to use a joystick:\n"
    "answer y or n (in the window or the terminal).\n";

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv,
                             {"flight", flight_main, keys, {"raven.plg", "standard.pal"}});
}
