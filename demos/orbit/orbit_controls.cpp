/*
 * Moves the camera along its circle while an arrow key is down, changing heading and place by
 * equal and opposite steps, so that their sum stays constant modulo 360 and the camera keeps
 * facing the model.
 */
#include "demos/orbit/orbit_controls.h"

#include "engine/camera.h"
#include "engine/trig.h"
#include "input/keyboard.h"

int16_t orbit_angle = 270;

namespace {

constexpr int key_left = 75;
constexpr int key_right = 77;
constexpr int16_t orbit_step = 2;
constexpr float orbit_radius = 300.0f;

}  // namespace

void orbit_controls() {
    // Right wins when both keys are down.
    if (key_table[key_right] != 0) {
        view_angle_y = static_cast<int16_t>(view_angle_y - orbit_step);
        if (view_angle_y <= 0) {
            view_angle_y = static_cast<int16_t>(view_angle_y + 360);
        }
        orbit_angle = static_cast<int16_t>(orbit_angle + orbit_step);
        if (orbit_angle >= 360) {
            orbit_angle = static_cast<int16_t>(orbit_angle - 360);
        }
    } else if (key_table[key_left] != 0) {
        view_angle_y = static_cast<int16_t>(view_angle_y + orbit_step);
        if (view_angle_y >= 360) {
            view_angle_y = static_cast<int16_t>(view_angle_y - 360);
        }
        orbit_angle = static_cast<int16_t>(orbit_angle - orbit_step);
        // Going left, 2 - 2 becomes 360, so the trig tables are read at index 360 too.
        if (orbit_angle <= 0) {
            orbit_angle = static_cast<int16_t>(orbit_angle + 360);
        }
    } else {
        return;
    }
    // At 272 this gives x about 10.5 and z about -299.8.
    view_point.x = cos_table[orbit_angle] * orbit_radius;
    view_point.z = sin_table[orbit_angle] * orbit_radius;
}
