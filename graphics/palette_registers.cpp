#include "graphics/palette_registers.h"

#include "platform/pc_map.h"
#include "platform/ports.h"

namespace {

// Register numbers are 0 to 255; a wider index is taken by its low byte, as
// an 8-bit port write would.
uint8_t register_number(int16_t index) {
    return static_cast<uint8_t>(index);
}

// The range operations index colors[] with the loop counter, so they keep
// it inside the record whatever range the caller asks for.
bool in_record(int32_t i) {
    return i >= 0 && i <= 255;
}

}  // namespace

void set_color(int16_t index, const rgb_color* color) {
    outp(dac_write_index_port, register_number(index));
    outp(dac_data_port, color->red);
    outp(dac_data_port, color->green);
    outp(dac_data_port, color->blue);
}

void get_color(int16_t index, rgb_color* color) {
    outp(dac_read_index_port, register_number(index));
    color->red = inp(dac_data_port);
    color->green = inp(dac_data_port);
    color->blue = inp(dac_data_port);
}

void set_color_masked(int16_t index, const rgb_color* color) {
    outp(dac_pixel_mask_port, 0xff);
    set_color(index, color);
}

void get_color_masked(int16_t index, rgb_color* color) {
    outp(dac_pixel_mask_port, 0xff);
    get_color(index, color);
}

void read_palette(int16_t first, int16_t last, palette* pal) {
    for (int32_t i = first; i <= last; ++i) {
        if (in_record(i)) {
            get_color(static_cast<int16_t>(i), &pal->colors[i]);
        }
    }
    pal->first = first;
    pal->last = last;
}

void write_palette(int16_t first, int16_t last, const palette* pal) {
    for (int32_t i = first; i <= last; ++i) {
        if (in_record(i)) {
            set_color(static_cast<int16_t>(i), &pal->colors[i]);
        }
    }
}
