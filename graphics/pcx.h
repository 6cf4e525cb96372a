#pragma once
// Full-screen 256-colour pictures from PCX files (320 x 200, 8 bits a pixel,
// run-length encoded, 256-colour palette in the last 768 bytes). A picture
// also serves as a sprite sheet for the sprite and bitmap operations.

#include <cstdint>

#include "graphics/palette_registers.h"
#include "platform/far_ptr.h"

// A picture loaded from a PCX file; create_picture before the first load.
struct pcx_picture {
    uint8_t header[128];    // the file's first 128 bytes, as read
    rgb_color colors[256];  // the file's palette, reduced to 0..63
    // 64000 pixels in the frame layout, then the byte that followed the
    // image data in the file (the palette marker 0Ch in a standard file).
    far_ptr pixels;
    // 1 when the last load_pcx read a whole picture and palette, else 0.
    int16_t loaded;
};

// Allocates the 64001-byte pixel buffer. On failure prints "\ncouldn't
// allocate screen buffer" and leaves pixels null.
void create_picture(pcx_picture* picture);

// Reads the file into the picture and, when set_palette is non-zero,
// programs the 256 DAC registers from its palette. Nothing in the header is
// examined; the image data is decoded until 64001 bytes are produced and the
// palette is the file's last 768 bytes. A file that cannot be opened
// ("\nCouldn't open file %s"), or that is too short to hold the header, the
// 64000 pixels and the palette one after the other, or whose runs would fill
// more than the 64001 bytes ("\nError with PCX file %s"), leaves the
// picture and the DAC as they were, and `loaded` 0.
void load_pcx(const char* file_name, pcx_picture* picture, int16_t set_palette);

// Programs the 256 DAC registers from the picture's palette, as load_pcx
// does when asked to (the pixel mask set to FFh before each), so that a
// picture loaded with set_palette 0 is shown in its own colours later, or
// a sprite sheet's palette is taken for the screen.
void use_picture_palette(const pcx_picture* picture);

// Releases the pixel buffer and sets pixels to null.
void delete_picture(pcx_picture* picture);

// The first 64000 bytes of pixels to video_buffer.
void show_picture(const pcx_picture* picture);
// The same 64000 bytes to any 320-byte-per-line buffer (double_buffer, a
// page of video memory).
void copy_picture(const pcx_picture* picture, far_ptr destination);
