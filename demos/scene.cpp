/*
 * Owns the model and palette and draws the model through the engine in a fixed order. set_up_scene
 * has to run before any drawing, since it builds the trig tables and places model and camera. Both
 * programs' draw calls share draw_scene and differ only in the clipping flag.
 */
#include "demos/scene.h"

#include "engine/camera.h"
#include "engine/culling.h"
#include "engine/placement.h"
#include "engine/plg_loader.h"
#include "engine/render_list.h"
#include "engine/shading.h"
#include "engine/trig.h"
#include "graphics/palette_file.h"

object_3d demo_object;
palette demo_palette;

namespace {

constexpr const char* model_file = "raven.plg";
constexpr float model_scale = 1.0f;
constexpr const char* palette_file = "standard.pal";
constexpr float camera_distance = -300.0f;
// Modes of the engine calls below.
constexpr int16_t empty_list = 0;
constexpr int16_t add_object = 1;
constexpr int16_t whole_view_volume = 1;
constexpr int16_t near_and_far_planes = 0;

void draw_scene(bool mark_near_and_far) {
    build_world_to_camera();
    // Without this the previous frame's facets would still be in the list.
    add_to_render_list(nullptr, empty_list);
    if (object_outside_view(&demo_object, whole_view_volume) == 0) {
        // Lighting works on world coordinates, so it comes before the move to camera space.
        local_to_world(&demo_object);
        cull_and_light_polygons(&demo_object);
        world_to_camera(&demo_object);
        if (mark_near_and_far) {
            mark_clipped_polygons(&demo_object, near_and_far_planes);
        }
        add_to_render_list(&demo_object, add_object);
    }
    // Runs even when the model was culled; the list is then empty and the stars stay alone in the
    // buffer.
    depth_sort_facets();
    draw_facets();
}

}  // namespace

void set_up_scene() {
    build_trig_tables();
    // The loaders report their own failures; the run goes on either way.
    load_plg_object(&demo_object, model_file, model_scale);
    position_object(&demo_object, 0, 0, 0);
    view_point.x = 0.0f;
    view_point.y = 0.0f;
    view_point.z = camera_distance;
}

void load_scene_palette() {
    load_palette_file(palette_file, &demo_palette);
    write_palette(0, 255, &demo_palette);
}

void draw_flight_scene() {
    draw_scene(false);
}

void draw_orbit_scene() {
    draw_scene(true);
}
