#pragma once
// A demo's frame as its frame loop draws it without the controls, in the
// parts the benchmarks time on their own: the clear and the copy to video
// memory, the star field, and the scene's engine steps (camera, culling,
// world space, lighting, camera space, render list, sort, fill).

namespace demo_frame {

enum class program { flight, orbit };
enum class part { whole, clear_and_copy, stars, scene };

// The program's start-up without the keyboard handler and the dialogue:
// the machine at full speed, the scene, the double buffer, mode 13h, the
// palette and the stars. Opens raven.plg and standard.pal in the current
// directory; false (with a message) when the double buffer cannot be had.
bool start(program p);

// One frame's worth of the part, for the program last started.
void run(program p, part which);

// Changes to the data directory: $VGA3D_DATA_DIR, else the one the build
// was configured with. False, with a message, when the files are not there.
bool enter_data_directory();

}  // namespace demo_frame
