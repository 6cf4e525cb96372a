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

struct block_size {
    uint32_t paragraphs;
    uint32_t bytes;  // as asked for
};

// segment -> size
std::map<uint32_t, block_size>& blocks() {
    static std::map<uint32_t, block_size> b;
    return b;
}

}  // namespace

void reset_far_heap() {
    blocks().clear();
}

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
        candidate = segment + size.paragraphs;
    }
    if (candidate + paragraphs > heap_end) {
        return far_null;
    }
    blocks()[candidate] = block_size{paragraphs, bytes};
    return far_ptr{static_cast<uint16_t>(candidate), 0};
}

void far_free(far_ptr block) {
    blocks().erase(block.segment);
}

uint32_t far_heap_free_bytes() {
    uint32_t used = 0;
    for (auto [segment, size] : blocks()) {
        used += size.paragraphs;
    }
    return (heap_end - heap_first - used) * 16;
}

far_block far_block_of(far_ptr p) {
    uint32_t linear = far_linear(p);
    auto after = blocks().upper_bound(linear / 16);
    if (after == blocks().begin()) {
        return far_block{0, 0};
    }
    auto [segment, size] = *std::prev(after);
    uint32_t start = segment * 16;
    if (linear >= start + size.bytes) {
        return far_block{0, 0};
    }
    return far_block{start, size.bytes};
}
