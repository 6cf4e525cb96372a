#pragma once
// The one call a program's main makes: hand over the command line, the
// program's name and its entry. The host reads its options, builds the
// emulated PC, moves to the emulated current directory and runs the entry
// there, in a window or headless; it returns the exit status.
//
//     int main(int argc, char** argv) { return host::run_program(argc, argv, {"orbit",
//     orbit_main}); }

namespace host {

struct program_info {
    const char* name;
    int (*entry)();
};

int run_program(int argc, char** argv, const program_info& program);

}  // namespace host
