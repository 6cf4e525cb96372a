#pragma once
// The one call a program's main makes: hand over the command line, the
// program's name and its entry. The host reads its options, builds the
// emulated PC, moves to the emulated current directory and runs the entry
// there, in a window or headless; it returns the exit status.
//
//     int main(int argc, char** argv) { return host::run_program(argc, argv, {"orbit",
//     orbit_main}); }

#include <string>
#include <vector>

namespace host {

// A program as the host runs it.
struct program_info {
    const char* name;  // in messages, --help and numbered screenshots
    // The program itself: called once the emulated PC is on, in text mode,
    // with the emulated current directory set; its result is the exit status.
    int (*entry)();
    // The program's own keys for --help, lines of text; none when empty.
    const char* keys = "";
    // The files the program opens, for --help. Each file the library opens
    // for reading (open_file in platform/files.h) is looked for in --dir
    // alone when it is given; otherwise in the current directory, then in
    // share/<data_folder_name> beside the executable's bin/, then in
    // build_data_folder.
    std::vector<std::string> data_files = {};
    // The installed data folder's name under share/; empty: the one the
    // program's build named (vga3d_add_program), else `name`.
    std::string data_folder_name = {};
    // The folder the program's own build keeps its files in; empty: the one
    // vga3d_add_program named, else none.
    std::string build_data_folder = {};
};

// Reads the host options of argv, powers on the emulated PC, opens the
// window (or the headless host with --headless), runs program.entry and
// returns its status; 0 after --help or --version, 2 for a bad option or
// script, or a window that cannot be opened. The terminal is left as it
// was found.
int run_program(int argc, char** argv, const program_info& program);

}  // namespace host
