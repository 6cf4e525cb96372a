#include "graphics/double_buffer.h"

#include <algorithm>

#include "graphics/block_move.h"
#include "graphics/frame.h"
#include "platform/memory.h"

namespace {

// The size of the live allocation, 0 when there is none. Clearing and showing always move a full
// 64000-byte screen; with a smaller buffer they stop at its end instead of
// running into whatever the far heap put after it.
uint32_t allocated_bytes = 0;

uint32_t screen_bytes_in_buffer() {
    return std::min<uint32_t>(screen_words * 2u, allocated_bytes) & ~3u;
}

}  // namespace

int16_t create_double_buffer(int16_t num_lines) {
    // The request is formed in 32 bits: a 16-bit product would wrap above 203
    // lines and hand back a buffer far smaller than the one then zeroed.
    int32_t lines = std::max<int32_t>(num_lines, 0);
    uint32_t request = static_cast<uint32_t>(lines + 1) * 320u;
    double_buffer = far_alloc(request);
    if (far_is_null(double_buffer)) {
        allocated_bytes = 0;
        return 0;
    }
    allocated_bytes = request;
    double_buffer_height = num_lines;
    double_buffer_words = static_cast<uint16_t>(static_cast<uint16_t>(lines * 320) / 2u);
    far_fill(double_buffer, 0, static_cast<uint32_t>(lines) * 320u);
    return 1;
}

void delete_double_buffer() {
    // The pointer keeps the released address, and the far heap may since have
    // given that memory to someone else: release it only once.
    if (!far_is_null(double_buffer) && allocated_bytes != 0) {
        far_free(double_buffer);
        allocated_bytes = 0;
    }
}

void fill_double_buffer(int16_t color) {
    if (allocated_bytes == 0) {
        return;
    }
    uint32_t bytes = static_cast<uint32_t>(std::max<int16_t>(double_buffer_height, 0)) * 320u;
    far_fill(double_buffer, static_cast<uint8_t>(color), std::min(bytes, allocated_bytes));
}

void clear_double_buffer(int16_t color) {
    uint32_t value = static_cast<uint8_t>(color) * 0x01010101u;
    fill_dwords(double_buffer, value, screen_bytes_in_buffer() / 4);
}

void show_double_buffer(int16_t row) {
    far_ptr destination = far_add(video_buffer, static_cast<uint16_t>(row * 320));
    copy_dwords(destination, double_buffer, screen_bytes_in_buffer() / 4);
}

void copy_buffer_to_video(far_ptr source) {
    copy_words(video_buffer, source, double_buffer_words);
}
