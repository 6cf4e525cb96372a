/*
 * Runs the probe through host::run_program as "transitions" and returns its status.
 */
#include "host/program.h"
#include "tests/host/transition_probe.h"

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"transitions", transition_probe_main});
}
