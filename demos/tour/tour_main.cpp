// The toolkit tour as a program of its own, run by the host like the demos.
#include "demos/tour/tour.h"
#include "host/program.h"

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"tour", tour_main});
}
