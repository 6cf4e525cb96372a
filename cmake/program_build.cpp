// Added to each program by vga3d_add_program: tells the host, before main
// runs, where the program's build put its data files. The three folders
// come from the build as definitions of this target.
#include "host/program_build.h"

namespace {

[[maybe_unused]] const bool named = host::name_program_build(
    {VGA3D_PROGRAM_DATA_FOLDER_NAME, VGA3D_PROGRAM_INSTALLED_DATA, VGA3D_PROGRAM_BUILD_DATA});

}  // namespace
