#include "demos/scene.h"

#include "engine/camera.h"
#include "engine/placement.h"
#include "engine/plg_loader.h"
#include "engine/trig.h"
#include "graphics/palette_file.h"

object_3d demo_object;
palette demo_palette;

namespace {

constexpr const char* model_file = "raven.plg";
constexpr float model_scale = 1.0f;
constexpr const char* palette_file = "standard.pal";
constexpr float camera_distance = -300.0f;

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
