// orbit as a Linux program: the host reads its options, builds the
// emulated PC and runs the program's own entry on it.

#include "demos/orbit/orbit.h"
#include "host/program.h"

namespace {

constexpr const char* keys =
    "Keys: Left and Right move the camera around the raven, Esc ends the program\n"
    "and prints the frame count and rate.\n";

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv,
                             {"orbit", orbit_main, keys, {"raven.plg", "standard.pal"}});
}
