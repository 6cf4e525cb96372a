// The fixed amount of work that scripts/bench-callgrind counts instructions
// of: N iterations of clearing the double buffer and, unless "clear" is
// given, filling every triangle of a workload. The difference between the
// two counts over N x triangles is the rasterizer's cost per triangle; it
// repeats exactly from run to run, unlike times on shared machines.
//
//   raster_instructions WORKLOAD ITERATIONS fill|clear

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/workload.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "platform/memory.h"

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[3], "fill") != 0 && std::strcmp(argv[3], "clear") != 0)) {
        std::fprintf(stderr, "usage: %s WORKLOAD ITERATIONS fill|clear\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    long iterations = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || iterations < 1) {
        std::fprintf(stderr, "%s: ITERATIONS must be a positive whole number\n", argv[0]);
        return 2;
    }
    workload w;
    if (!load_workload(argv[1], w)) {
        return 1;
    }
    start_machine();
    bool fill = std::strcmp(argv[3], "fill") == 0;
    for (long i = 0; i < iterations; ++i) {
        clear_double_buffer(0);
        if (fill) {
            fill_workload(w);
        }
    }
    // The picture's checksum keeps the work from being optimised away and
    // shows that both runs start from the same machine.
    const uint8_t* pixels = far_span(double_buffer, 64000);
    unsigned sum = 0;
    for (int i = 0; i < 64000; ++i) {
        sum = sum * 31u + pixels[i];
    }
    std::printf("%s %s x%ld: %zu triangles, picture checksum %08x\n", w.name.c_str(), argv[3],
                iterations, w.triangles.size(), sum);
    return 0;
}
