/*
 * Steps one attitude angle per call and turns demo_object by it; yaw and pitch also advance a
 * second angle that becomes the star drift. The step passes through wrap_up or wrap_down, then
 * beyond tells whether it crossed a limit and must be pulled back. The globals carry the state
 * from call to call. rotate_object gets the whole angle, not the step, so the vertices have to be
 * turned back before the next turn or the rotations would pile up.
 */
#include "demos/flight/turning.h"

#include "demos/scene.h"
#include "demos/star_field.h"
#include "engine/rotation.h"
#include "engine/trig.h"

int16_t flight_pitch = 0;
int16_t flight_yaw = 0;
int16_t flight_roll = 0;
int16_t drift_angle_x = 270;
int16_t drift_angle_y = 270;

namespace {

constexpr int16_t roll_step = 3;
constexpr int16_t yaw_step = 3;
constexpr int16_t pitch_step = 4;
constexpr int16_t roll_limit = 30;
constexpr int16_t yaw_limit = 30;
constexpr int16_t pitch_limit = 40;
constexpr int16_t drift_level = 270;
// Both extremes lie 26 from drift_level. At 1 a call the drift takes 26 calls to peak, while yaw
// reaches its limit from level in 10 and holds there.
constexpr int16_t drift_least = 244;
constexpr int16_t drift_most = 296;
constexpr float drift_scale = 300.0f;

int16_t wrap_up(int angle) {
    return static_cast<int16_t>(angle >= 360 ? angle - 360 : angle);
}
// Zero becomes 360 here, whereas wrap_up makes 360 into 0: 3 - 3 ends at 360, 357 + 3 at 0.
int16_t wrap_down(int angle) {
    return static_cast<int16_t>(angle <= 0 ? angle + 360 : angle);
}

// Inside the forbidden arc between the limit and 360 minus the limit.
bool beyond(int16_t angle, int16_t limit) {
    return angle > limit && angle < 360 - limit;
}

// The cast drops the fraction towards zero: index 270 gives 0, 296 gives about 131.5 and so 131,
// and 244 gives -131.
int16_t drift_for(int16_t index) {
    return static_cast<int16_t>(static_cast<double>(cos_table[index]) * drift_scale);
}

}  // namespace

void roll_left() {
    flight_roll = wrap_up(flight_roll + roll_step);
    // From 30 a step gives 33, inside the arc, and is set back to 30; from 330 it gives 333, which
    // passes.
    if (beyond(flight_roll, roll_limit)) {
        flight_roll = roll_limit;
    }
    rotate_object(&demo_object, 0, 0, flight_roll);
}

void roll_right() {
    flight_roll = wrap_down(flight_roll - roll_step);
    if (beyond(flight_roll, roll_limit)) {
        flight_roll = 360 - roll_limit;
    }
    rotate_object(&demo_object, 0, 0, flight_roll);
}

void yaw_left() {
    flight_yaw = wrap_down(flight_yaw - yaw_step);
    if (beyond(flight_yaw, yaw_limit)) {
        flight_yaw = 360 - yaw_limit;
    }
    if (--drift_angle_x < drift_least) {
        drift_angle_x = drift_least;
    }
    drift_x = drift_for(drift_angle_x);
    rotate_object(&demo_object, 0, flight_yaw, 0);
}

void yaw_right() {
    flight_yaw = wrap_up(flight_yaw + yaw_step);
    if (beyond(flight_yaw, yaw_limit)) {
        flight_yaw = yaw_limit;
    }
    if (++drift_angle_x > drift_most) {
        drift_angle_x = drift_most;
    }
    drift_x = drift_for(drift_angle_x);
    rotate_object(&demo_object, 0, flight_yaw, 0);
}

void pitch_up() {
    flight_pitch = wrap_up(flight_pitch + pitch_step);
    if (beyond(flight_pitch, pitch_limit)) {
        flight_pitch = pitch_limit;
    }
    if (++drift_angle_y > drift_most) {
        drift_angle_y = drift_most;
    }
    drift_y = drift_for(drift_angle_y);
    rotate_object(&demo_object, flight_pitch, 0, 0);
}

void pitch_down() {
    flight_pitch = wrap_down(flight_pitch - pitch_step);
    if (beyond(flight_pitch, pitch_limit)) {
        flight_pitch = 360 - pitch_limit;
    }
    if (--drift_angle_y < drift_least) {
        drift_angle_y = drift_least;
    }
    drift_y = drift_for(drift_angle_y);
    rotate_object(&demo_object, flight_pitch, 0, 0);
}

// Call this only while the angle is not level: 0 would step to 357 and 360 to 3. The limits are
// multiples of the step, so a clamped angle still lands exactly on level.
void level_roll() {
    if (flight_roll <= roll_limit) {
        flight_roll = wrap_down(flight_roll - roll_step);
    } else if (flight_roll >= 360 - roll_limit) {
        flight_roll = wrap_up(flight_roll + roll_step);
    }
    rotate_object(&demo_object, 0, 0, flight_roll);
}

void level_yaw() {
    if (flight_yaw <= yaw_limit) {
        flight_yaw = wrap_down(flight_yaw - yaw_step);
    } else if (flight_yaw >= 360 - yaw_limit) {
        flight_yaw = wrap_up(flight_yaw + yaw_step);
    }
    // The index is reset along with drift_x; otherwise the next yaw would resume from the old
    // drift.
    drift_angle_x = drift_level;
    drift_x = drift_for(drift_angle_x);
    rotate_object(&demo_object, 0, flight_yaw, 0);
}

void level_pitch() {
    if (flight_pitch <= pitch_limit) {
        flight_pitch = wrap_down(flight_pitch - pitch_step);
    } else if (flight_pitch >= 360 - pitch_limit) {
        flight_pitch = wrap_up(flight_pitch + pitch_step);
    }
    drift_angle_y = drift_level;
    drift_y = drift_for(drift_angle_y);
    rotate_object(&demo_object, flight_pitch, 0, 0);
}
