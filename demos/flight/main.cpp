// flight as a Linux program: the host reads its options, builds the
// emulated PC and runs the program's own entry on it.

#include "demos/flight/flight.h"
#include "host/program.h"

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"flight", flight_main});
}
