#pragma once
// The field of 50 single-pixel stars behind the model. Each program draws
// it into the double buffer once a frame, after the clear and before the
// model: `flight` with stars that always approach and drift by drift_x and
// drift_y, `orbit` with stars that approach or recede with the camera's
// heading and drift with its x position. The stars have a fixed perspective
// of their own and never use the engine's camera matrix.

#include <cstdint>

struct star {
    float x;
    float y;  // screen y grows downwards
    float z;
    int16_t active;  // 1 while the star lives, 0 once it has died
    int16_t age;     // frames since it was spawned
};

constexpr int16_t star_count = 50;

// One table per program: each program uses one of the two variants below.
extern star stars[star_count];

// The sideways drift of the flight stars, written only by the flight
// controls; 0 at start.
extern int16_t drift_x;
extern int16_t drift_y;

// Flight: a new star at a random place in front of the viewer (three draws
// of random_next, for x, y and z). Called for stars 0 to 49 at start-up and
// by move_stars for each dead star.
void spawn_star(int16_t index);
// Flight: one frame of the star field: move, age, retire and plot every
// star into double_buffer.
void move_stars();

// Orbit: the same pair for the orbit program, whose box of space is a
// little narrower and whose stars follow view_point.x and view_angle_y.
void spawn_orbit_star(int16_t index);
void move_orbit_stars();

// The two frames written plainly, star by star, as the fields are defined:
// move_stars and move_orbit_stars, four stars at a time where the build has
// SSE2, leave exactly their bits, and the portable build runs these.
void move_stars_reference();
void move_orbit_stars_reference();
