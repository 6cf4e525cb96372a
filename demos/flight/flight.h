#pragma once
// The flight program: the model hangs in front of a fixed camera and is
// flown. Its main hands this entry to the host.

int flight_main();
