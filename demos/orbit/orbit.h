#pragma once
// The orbit program: the model stays still and the camera circles it. Its
// main hands this entry to the host.

int orbit_main();
