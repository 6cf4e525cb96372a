// The fixed amount of work that scripts/frame-callgrind counts instructions
// of: a demo started and then N frames of one part of its frame. The
// difference between the counts for N and for 0 frames, over N, is that
// part's cost per frame; it repeats exactly from run to run.
//
//   frame_instructions flight|orbit whole|clear|stars|scene FRAMES

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "bench/demo_frame.h"

namespace {

bool read_part(const char* name, demo_frame::part& out) {
    struct named {
        const char* name;
        demo_frame::part value;
    };
    for (named n :
         {named{"whole", demo_frame::part::whole}, named{"clear", demo_frame::part::clear_and_copy},
          named{"stars", demo_frame::part::stars}, named{"scene", demo_frame::part::scene}}) {
        if (std::strcmp(name, n.name) == 0) {
            out = n.value;
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    demo_frame::part which{};
    bool flight = argc == 4 && std::strcmp(argv[1], "flight") == 0;
    bool orbit = argc == 4 && std::strcmp(argv[1], "orbit") == 0;
    char* end = nullptr;
    long frames = argc == 4 ? std::strtol(argv[3], &end, 10) : -1;
    if (!(flight || orbit) || !read_part(argv[2], which) || *end != '\0' || frames < 0) {
        std::fprintf(stderr, "usage: %s flight|orbit whole|clear|stars|scene FRAMES\n", argv[0]);
        return 2;
    }
    if (!demo_frame::enter_data_directory()) {
        return 1;
    }
    auto program = flight ? demo_frame::program::flight : demo_frame::program::orbit;
    if (!demo_frame::start(program)) {
        return 1;
    }
    for (long i = 0; i < frames; ++i) {
        demo_frame::run(program, which);
    }
    return 0;
}
