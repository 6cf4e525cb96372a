#pragma once
// Sprites of their own size, up to 32 frames, drawn into any 320-byte-per-
// line buffer passed per call (video_buffer, a page of video memory,
// double_buffer, a picture's pixels), with transparency chosen per call;
// unclipped, or clipped against the 320 x screen_height screen.
//
// create_buffer_sprite sets one up, grab_buffer_sprite_frame fills its
// frames, delete_buffer_sprite releases it. Per frame with clipping:
// erase_buffer_sprite_clipped (old place), move and pick the frame,
// save_buffer_sprite_background_clipped, draw_buffer_sprite_clipped.

#include <cstdint>

#include "graphics/pcx.h"
#include "platform/far_ptr.h"

// The frame slots of a buffer_sprite.
constexpr int16_t buffer_sprite_max_frames = 32;

// The library reads and writes only these fields; an application may keep
// more of its own in a record that begins with this one.
struct buffer_sprite {
    int16_t x, y;           // may be negative or beyond the screen for the clipped forms
    int16_t width, height;  // in pixels, set by the application before the first grab
    far_ptr frames[buffer_sprite_max_frames];  // width x height bytes each
    int16_t current_frame, num_frames;         // the frame drawn; frames grabbed so far
    far_ptr background;  // the application's save area, width x height bytes or more
    // The on-screen rectangle the last clipped save or draw covered, and
    // whether it is valid (0: the sprite was wholly off screen, or the draw
    // was refused).
    int16_t saved_x, saved_y, saved_width, saved_height;
    int16_t saved_valid;  // 1: the saved_ rectangle holds the last save or draw
};

// Sets up a sprite of width x height pixels at (x, y): its save area
// allocated (width x height + 1 bytes), every frame slot empty, nothing
// saved yet. 1 when done; 0 when the size is not one a frame can have
// (width and height at least 1, width x height below 65535) or the far
// heap cannot give the save area, the record then left with no save area.
// delete_buffer_sprite gives it all back.
int16_t create_buffer_sprite(buffer_sprite* s, int16_t x, int16_t y, int16_t width, int16_t height);
// Releases the save area and every frame grabbed, and sets them null, so
// that deleting twice is harmless. For sprites made by create_buffer_sprite
// or set up by hand with a save area from the far heap.
void delete_buffer_sprite(buffer_sprite* s);

// Allocates frames[frame] (width x height + 1 bytes) and copies into it the
// sheet's cell (cell_x, cell_y) of width x height pixels; adds 1 to
// num_frames. A frame outside 0..31 is refused; when the far heap cannot
// give the frame, prints "\ncouldn't allocate sprite frame" and leaves the
// slot null. A slot grabbed again gets a fresh frame.
void grab_buffer_sprite_frame(const pcx_picture* sheet, buffer_sprite* s, int16_t frame,
                              int16_t cell_x, int16_t cell_y);

// The width x height block at (x, y), whole: the sprite must lie inside the
// buffer.
void save_buffer_sprite_background(buffer_sprite* s, far_ptr buffer);
// Puts the saved block back at (x, y); x and y must not have moved since the
// save.
void erase_buffer_sprite(buffer_sprite* s, far_ptr buffer);
// Transparent non-zero skips colour 0; zero copies whole rows. Nothing for
// an empty slot or a current_frame outside 0..31.
void draw_buffer_sprite(buffer_sprite* s, far_ptr buffer, int16_t transparent);

// The part on the screen only. The save records the rectangle it covered;
// the draw happens only after a save that found the sprite on screen
// (saved_valid 1) and records the rectangle again; the erase puts back the
// recorded rectangle, if valid. The save area is filled from its start with
// rows of `width` bytes.
void save_buffer_sprite_background_clipped(buffer_sprite* s, far_ptr buffer);
// Puts back the rectangle of the last clipped save, if it was valid.
void erase_buffer_sprite_clipped(buffer_sprite* s, far_ptr buffer);
// The on-screen part of the current frame, after a clipped save that found
// it on screen; transparent non-zero skips colour 0.
void draw_buffer_sprite_clipped(buffer_sprite* s, far_ptr buffer, int16_t transparent);
