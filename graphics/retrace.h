#pragma once
// Pacing by the display: the VGA's vertical retrace, the moment between two
// frames when the beam returns to the top and a change cannot tear.

// Returns at the start of the next vertical retrace; called during one, it
// first waits for that one to end. The wipes call it once a step.
void wait_for_vertical_retrace();
