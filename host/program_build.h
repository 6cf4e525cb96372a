#pragma once
// What a program's build says about where its data files are. The CMake
// function vga3d_add_program adds a source to the program that calls
// name_program_build before main runs; a program built another way names
// its folders in its program_info, or has none but the current directory
// and share/<its name>.

namespace host {

// Where one program's build puts its data files.
struct program_build {
    // The installed folder's name, under share/ (vga3d_add_program's
    // DATA_FOLDER, else the program's name).
    const char* data_folder_name = nullptr;
    // That folder as seen from the folder of the installed executable
    // ("../share/NAME"), as the build's install directories place it.
    const char* installed_data = nullptr;
    // The folder that holds the data files in the build's own tree, looked
    // in last; empty when the build names none (a web page's).
    const char* build_data_folder = nullptr;
};

// Records the build's folders for run_program; called once, before main,
// by the source vga3d_add_program adds. The strings are kept, not copied.
// Returns true, so that the call can initialise a constant.
bool name_program_build(const program_build& build);

// What the build named; all null when it named nothing.
program_build named_program_build();

}  // namespace host
