// The far heap: conventional memory above the program, handed out in
// paragraphs, first fit. Every block starts at offset 0 of its own segment
// and ends inside it, so 16-bit offset arithmetic within a block never
// leaves it.

#include <iterator>
#include <map>

#include "platform/device.h"
#include "platform/memory.h"

namespace pc {
namespace {

constexpr uint32_t heap_first = 0x1000;  // paragraph number = segment
constexpr uint32_t heap_end = 0xa000;

// segment -> size in paragraphs
std::map<uint32_t, uint32_t>& blocks() {
    static std::map<uint32_t, uint32_t> b;
    return b;
}

}  // namespace

void reset_far_heap() { blocks().clear(); }

}  // namespace pc

using namespace pc;

far_ptr far_alloc(uint32_t bytes) {
    if (bytes == 0 || bytes > 0xffff) {
        return far_null;
    }
    uint32_t paragraphs = (bytes + 15) / 16;
    uint32_t candidate = heap_first;
    for (auto [segment, size] : blocks()) {
        if (segment - candidate >= paragraphs) {
            break;
        }
        candidate = segment + size;
    }
    if (candidate + paragraphs > heap_end) {
        return far_null;
    }
    blocks()[candidate] = paragraphs;
    return far_ptr{static_cast<uint16_t>(candidate), 0};
}

void far_free(far_ptr block) { blocks().erase(block.segment); }

uint32_t far_heap_free_bytes() {
    uint32_t used = 0;
    for (auto [segment, size] : blocks()) {
        used += size;
    }
    return (heap_end - heap_first - used) * 16;
}
