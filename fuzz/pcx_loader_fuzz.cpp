// load_pcx on any file: whatever the bytes, the picture's buffer is the only
// memory written, and the picture can still be shown.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/pcx.h"
#include "graphics/video_mode.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace {

constexpr uint32_t guard_bytes = 4096;
constexpr uint8_t guard_value = 0xa5;

std::string input_path() {
    return "/tmp/load_pcx_fuzz_" + std::to_string(::getpid()) + ".pcx";
}

bool start() {
    pc::power_on();
    set_video_mode(video_mode_320x200x256);
    // The loader's messages would drown the fuzzer's own output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool started = start();
    static const std::string path = input_path();
    (void)started;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }

    pcx_picture picture{};
    create_picture(&picture);
    far_ptr guard = far_alloc(guard_bytes);
    if (far_is_null(picture.pixels) || far_is_null(guard)) {
        std::abort();
    }
    far_fill(guard, guard_value, guard_bytes);

    load_pcx(path.c_str(), &picture, static_cast<int16_t>(size % 2));
    show_picture(&picture);

    for (uint32_t i = 0; i < guard_bytes; ++i) {
        if (peek_byte(far_add(guard, i)) != guard_value) {
            std::abort();
        }
    }
    far_free(guard);
    delete_picture(&picture);
    return 0;
}
