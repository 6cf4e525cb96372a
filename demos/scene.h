#pragma once
// The scene both programs show: one model read from "raven.plg", one
// palette read from "standard.pal", one camera, and the fixed sequence of
// engine calls that draws the model into the double buffer every frame.
// The shells call these at their places in the start-up and the frame.

#include "engine/object.h"
#include "graphics/palette_registers.h"

// The one model of the program. flight's controls turn its local vertices
// and turn them back within each frame.
extern object_3d demo_object;
// The palette read from the palette file; all black when there is none.
extern palette demo_palette;

// Start-up, before the switch to mode 13h: the trig tables, the model loaded
// at scale 1.0 and placed at the world origin, the camera at (0, 0, -300).
// A missing model leaves demo_object empty: the frames show the stars only.
void set_up_scene();
// Start-up, after the switch to mode 13h: the palette file into
// demo_palette and DAC registers 0 to 255 from it.
void load_scene_palette();

// Frame steps between the star field and the copy to the screen: the
// camera matrix, the render list emptied, the model culled against the view
// volume and, unless wholly outside, moved to world space, lit, moved to
// camera space and added; then sorted farthest first and drawn into the
// double buffer. orbit also drops polygons lying wholly nearer than the
// near plane or beyond the far plane; flight draws them all.
void draw_flight_scene();
void draw_orbit_scene();
