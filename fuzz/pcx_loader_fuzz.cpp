// load_pcx on any file: whatever the bytes, the picture's buffer is the only
// memory written, and the picture can still be shown.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/input_file.h"
#include "fuzz/quiet_console.h"
#include "graphics/pcx.h"
#include "graphics/video_mode.h"
#include "platform/memory.h"

namespace {

constexpr uint32_t guard_bytes = 4096;
constexpr uint8_t guard_value = 0xa5;

bool start() {
    fuzz::power_on_quietly();
    set_video_mode(video_mode_320x200x256);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool started = start();
    static fuzz::input_file input;
    (void)started;
    const char* path = input.hold(data, size);

    pcx_picture picture{};
    create_picture(&picture);
    far_ptr guard = far_alloc(guard_bytes);
    if (far_is_null(picture.pixels) || far_is_null(guard)) {
        std::abort();
    }
    far_fill(guard, guard_value, guard_bytes);

    load_pcx(path, &picture, static_cast<int16_t>(size % 2));
    show_picture(&picture);

    // In one read: a byte at a time through the memory calls would cost
    // more than the load itself.
    static uint8_t expected[guard_bytes];
    static uint8_t found[guard_bytes];
    std::memset(expected, guard_value, guard_bytes);
    far_read(found, guard, guard_bytes);
    if (std::memcmp(found, expected, guard_bytes) != 0) {
        std::abort();
    }
    far_free(guard);
    delete_picture(&picture);
    return 0;
}
