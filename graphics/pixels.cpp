/*
 * Single-pixel reads and writes: the public functions pick the video or double buffer, and two
 * shared helpers form the address and go through that buffer's window.
 */
#include "graphics/pixels.h"

#include "graphics/buffer_window.h"
#include "graphics/frame.h"
#include "graphics/pixel_address.h"

namespace {

void plot(far_ptr target, int16_t x, int16_t y, int16_t color) {
    // Only the low byte of color is stored, so 256 writes colour 0.
    store_byte(window_of(target), pixel_address(target, x, y), static_cast<uint8_t>(color));
}

int16_t get(far_ptr target, int16_t x, int16_t y) {
    return load_byte(window_of(target), pixel_address(target, x, y));
}

}  // namespace

void plot_pixel(int16_t x, int16_t y, int16_t color) {
    plot(video_buffer, x, y, color);
}
void plot_pixel_db(int16_t x, int16_t y, int16_t color) {
    plot(double_buffer, x, y, color);
}
int16_t get_pixel(int16_t x, int16_t y) {
    return get(video_buffer, x, y);
}
int16_t get_pixel_db(int16_t x, int16_t y) {
    return get(double_buffer, x, y);
}
