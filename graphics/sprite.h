#pragma once
// Animated sprites of up to 128 frames cut out of a sprite sheet, all of the
// size sprite_width x sprite_height, drawn into video_buffer or (the _db
// forms) double_buffer with colour 0 transparent, and erased by putting back
// the pixels saved from under them. No clipping: the whole sprite must lie
// on the screen; bytes that would fall outside the target buffer are not
// touched.
//
// Per frame: erase_sprite, move, save_sprite_background, draw_sprite.

#include <cstdint>

#include "graphics/pcx.h"
#include "platform/far_ptr.h"

// The frame slots of a sprite.
constexpr int16_t sprite_max_frames = 128;

// The cell size of every sprite operation (not the record's own copies);
// sprites in use share a new size when the application changes them.
extern int16_t sprite_width;   // 16
extern int16_t sprite_height;  // 16

// An animated sprite; init_sprite before use, delete_sprite after.
struct sprite {
    int16_t x, y;                            // top-left pixel
    int16_t old_x, old_y;                    // for the application
    int16_t width, height;                   // sprite_width and sprite_height at init_sprite
    int16_t user_1, user_2, user_3, user_4;  // for the application
    far_ptr frames[sprite_max_frames];       // sprite_width x sprite_height, null when empty
    int16_t current_frame;                   // the frame the draws show
    int16_t num_frames;                      // frames grabbed so far
    int16_t status;                          // for the application
    far_ptr background;                      // save area, sprite_width x sprite_height + 1 bytes
};

// Sets the position, the four application values (a6 goes to user_4, a7 to
// user_3), frame counters 0, all frames null, and allocates the save area.
// When the far heap cannot give it, prints "\ncouldn't allocate sprite
// background" and leaves background null (saves and erases then do nothing).
void init_sprite(sprite* s, int16_t x, int16_t y, int16_t a4, int16_t a5, int16_t a6, int16_t a7);
// Releases the save area and every frame, and sets them to null.
void delete_sprite(sprite* s);

// Allocates frames[frame] and copies into it the cell (cell_x, cell_y) of
// the sheet: the block whose top-left pixel is at column
// (sprite_width + 1) * cell_x + 1, line (sprite_height + 1) * cell_y + 1.
// Adds 1 to num_frames. A frame outside 0..127 is refused; when the far heap
// cannot give the frame, prints "\ncouldn't allocate sprite frame" and
// leaves the slot null. A slot grabbed again gets a fresh frame.
void grab_sprite_frame(const pcx_picture* sheet, sprite* s, int16_t frame, int16_t cell_x,
                       int16_t cell_y);

// Copies the cell-sized block at (x, y) of video_buffer into background;
// call before drawing the sprite there.
void save_sprite_background(sprite* s);
// Puts the saved block back at (x, y): call before moving the sprite.
void erase_sprite(sprite* s);
// Draws frames[current_frame], skipping colour 0; nothing for an empty slot
// or a current_frame outside 0..127.
void draw_sprite(sprite* s);
// save_sprite_background from double_buffer.
void save_sprite_background_db(sprite* s);
// erase_sprite into double_buffer.
void erase_sprite_db(sprite* s);
// draw_sprite into double_buffer.
void draw_sprite_db(sprite* s);

// The current frame scaled to a size x size square (size truncated) at
// (x, y) of double_buffer, sampled in steps of sprite_width / size and
// sprite_height / size; colour 0 skipped, no clipping.
void draw_sprite_scaled_db(sprite* s, float size);

// 1 when the two sprites' positions are closer than seven eighths of the
// cell size on both axes, else 0.
int16_t sprites_overlap(const sprite* a, const sprite* b);
