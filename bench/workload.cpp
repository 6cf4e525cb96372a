/*
 * Reads a list of flat triangles from a text file, draws them into the double buffer and works out
 * which pixels each one covers. Loading needs only the file system, but start_machine has to run
 * before fill_workload or covered_runs, since both draw into the buffer it allocates. covered_runs
 * overwrites that buffer and leaves it cleared to 0.
 */
#include "bench/workload.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/rasterizer.h"
#include "graphics/double_buffer.h"
#include "graphics/frame.h"
#include "platform/machine.h"
#include "platform/memory.h"

std::string workload_directory() {
    const char* from_environment = std::getenv("VGA3D_BENCH_DATA");
    return from_environment != nullptr ? from_environment : VGA3D_BENCH_DATA;
}

bool load_workload(const std::string& name, workload& out) {
    std::string path = workload_directory() + "/" + name + ".tri";
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr,
                     "cannot open the triangle workload %s\n"
                     "(the workloads are in bench/data of the source tree; set "
                     "VGA3D_BENCH_DATA to another directory of them)\n",
                     path.c_str());
        return false;
    }
    out.name = name;
    out.triangles.clear();
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::istringstream fields(line);
        int v[7];
        std::string rest;
        bool complete = true;
        for (int& value : v) {
            // Values are read as int so that 32768 is rejected here instead of wrapping in the
            // casts below. After the first bad field, && skips the remaining reads.
            complete =
                complete && static_cast<bool>(fields >> value) && value >= -32768 && value <= 32767;
        }
        // An eighth field makes the line invalid; trailing blanks or a carriage return do not.
        if (!complete || (fields >> rest)) {
            std::fprintf(stderr, "%s:%d: expected seven 16-bit integers x1 y1 x2 y2 x3 y3 color\n",
                         path.c_str(), number);
            // out keeps the triangles read before the bad line, so it is not usable after a false
            // return.
            return false;
        }
        out.triangles.push_back({static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
                                 static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]),
                                 static_cast<int16_t>(v[4]), static_cast<int16_t>(v[5]),
                                 static_cast<int16_t>(v[6])});
    }
    if (out.triangles.empty()) {
        std::fprintf(stderr, "%s: no triangles\n", path.c_str());
        return false;
    }
    return true;
}

void start_machine() {
    pc::power_on();
    if (create_double_buffer(200) != 1) {
        std::fprintf(stderr, "cannot allocate the double buffer\n");
        std::exit(1);
    }
}

void fill_workload(const workload& w) {
    for (const bench_triangle& t : w.triangles) {
        fill_triangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, t.color);
    }
}

std::vector<span_run> covered_runs(const workload& w) {
    const uint8_t* pixels = far_span(double_buffer, 64000);
    std::vector<span_run> runs;
    for (const bench_triangle& t : w.triangles) {
        clear_double_buffer(0);
        // Colour 1 replaces the triangle's own, so a triangle of colour 0 still shows against the
        // cleared buffer.
        fill_triangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 1);
        for (uint32_t row = 0; row < 64000; row += 320) {
            // Pixels 10 to 14 of the row at 640 give offset 650, length 5. In an empty row both
            // searches stop at the row's end, and nothing is added.
            const uint8_t* first = std::find(pixels + row, pixels + row + 320, 1);
            const uint8_t* end = std::find(first, pixels + row + 320, 0);
            if (first != end) {
                runs.push_back(
                    {static_cast<uint32_t>(first - pixels), static_cast<uint32_t>(end - first)});
            }
        }
    }
    clear_double_buffer(0);
    return runs;
}
