// Any bytes as a PLG file: the loader, and the per-frame steps over what it
// loaded, must stay inside the object record and never reach undefined
// behaviour, whatever the file holds.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/camera.h"
#include "engine/culling.h"
#include "engine/placement.h"
#include "engine/plg_loader.h"
#include "engine/render_list.h"
#include "engine/rotation.h"
#include "engine/shading.h"
#include "engine/trig.h"
#include "fuzz/input_file.h"
#include "fuzz/quiet_console.h"
#include "graphics/double_buffer.h"

namespace {

fuzz::input_file* input;
object_3d object;

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// The record stays one the rest of the engine can walk.
void check_record(int16_t status) {
    check(object.num_vertices >= 0 && object.num_vertices <= max_object_vertices);
    check(object.num_polys >= 0 && object.num_polys <= max_object_polys);
    for (int k = 0; k < max_object_polys; ++k) {
        const polygon_3d& p = object.polys[k];
        check(p.num_points >= 0 && p.num_points <= max_poly_points);
        for (int16_t index : p.vertex_list) {
            check(index >= 0 && index < max_object_vertices);
        }
        if (status == 1 && k < object.num_polys) {
            check(p.num_points >= 1);
            for (int16_t index : p.vertex_list) {
                check(index < object.num_vertices);
            }
            check(!(p.normal_length < 0.0f) && p.normal_length == p.normal_length);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input = new fuzz::input_file;
    build_trig_tables();
    // The loader reports every refusal on standard output.
    fuzz::power_on_quietly();
    if (create_double_buffer(200) == 0) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = input->hold(data, size);
    std::memset(&object, 0, sizeof object);
    int16_t status = load_plg_object(&object, path, 1.0f);
    check_record(status);

    // One frame of each demo's pipeline over whatever was loaded, the
    // culling test aside so that every object reaches the later steps.
    position_object(&object, 0, 0, 0);
    rotate_object(&object, 30, 45, 350);
    view_point = {0, 0, -300, 1};
    view_angle_y = static_cast<int16_t>(size % 361);
    build_world_to_camera();
    add_to_render_list(nullptr, 0);
    object_outside_view(&object, 1);
    local_to_world(&object);
    cull_and_light_polygons(&object);
    world_to_camera(&object);
    mark_clipped_polygons(&object, static_cast<int16_t>(size & 1));
    add_to_render_list(&object, 1);
    depth_sort_facets();
    draw_facets();
    check_record(status);
    check(render_list.num_facets >= 0 && render_list.num_facets <= object.num_polys);
    return 0;
}
