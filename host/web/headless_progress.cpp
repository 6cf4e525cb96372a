// A headless run in the web build goes on in a worker of the page
// (page/headless.js) and never yields: what the page shows of it while it
// runs, the frames shown so far, it is told here, a few times a second.

#include <emscripten.h>

#include <cstdint>

#include "host/headless/headless_window.h"
#include "platform/machine.h"

namespace host {
namespace {

constexpr uint64_t progress_interval_ns = 100'000'000;

// clang-format off
EM_JS(void, page_progress, (uint32_t frames), {
    if (Module.page && Module.page.progress) {
        Module.page.progress(frames);
    }
});
// clang-format on

uint64_t next_progress_ns = 0;
uint32_t told = 0;

}  // namespace

void tell_frames_shown(uint64_t now) {
    uint32_t frames = pc::frames_shown();
    if (now >= next_progress_ns && frames != told) {
        next_progress_ns = now + progress_interval_ns;
        told = frames;
        page_progress(frames);
    }
}

void tell_last_frames_shown() {
    uint32_t frames = pc::frames_shown();
    if (frames != told) {
        told = frames;
        page_progress(frames);
    }
}

}  // namespace host
