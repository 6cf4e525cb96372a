#pragma once
// The unchained 256-colour mode: mode 13h reprogrammed so that video memory
// is addressed plane by plane and every pixel row is scanned once, giving
// 320 x 400 pixels and room for two display pages. Pixel (x, y) lies in
// plane x mod 4 at offset y * 80 + x / 4 of the page. For page flipping,
// show one page with set_display_page while drawing into the other after
// select_draw_page, then swap.

#include <cstdint>

// Sets the mode and clears the page at video_buffer to colour 0.
void set_unchained_mode();
// Fills the page at video_buffer with the colour's low byte.
void clear_unchained(int16_t color);
// Sets one pixel of the page at video_buffer.
void plot_pixel_unchained(int16_t x, int16_t y, int16_t color);
// 0 shows page 0, 1 shows page 1 (display start 8000h); any other value
// changes nothing. No retrace wait is made.
void set_display_page(int16_t page);
