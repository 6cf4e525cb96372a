// Sprites over the picture: balls that bounce inside the screen (the
// sprite records, drawn unclipped) and birds that fly in and out across
// its edges (buffer sprites, clipped). Every frame erases them all,
// moves them, saves what lies under their new places and draws them.
#include "demos/tour/tour.h"
#include "graphics/buffer_sprite.h"
#include "graphics/frame.h"
#include "graphics/sprite.h"
#include "platform/memory.h"

namespace {

constexpr int16_t ball_count = 5;
constexpr int16_t ball_frames = 8;
constexpr int16_t bird_count = 3;
constexpr int16_t bird_frames = 4;
constexpr int16_t cell = 16;
constexpr int16_t top_line = 40;  // below the caption
constexpr int16_t bottom_line = 188;

// Pixels moved per frame; motion[i] belongs to balls[i], and move flips a sign when a ball would
// cross a bound.
struct ball_motion {
    int16_t dx, dy;
};

struct sprite_set {
    sprite balls[ball_count];
    ball_motion motion[ball_count];
    buffer_sprite birds[bird_count];
    int16_t bird_speed[bird_count];
};

// Gives each sprite its frames, place and speed. The balls must start inside the bounds move
// keeps, as they are drawn unclipped: the last one starts at x 248, y 152, within the limits of
// 304 and 172.
void set_up(const tour_assets* assets, sprite_set* s) {
    for (int16_t i = 0; i < ball_count; ++i) {
        sprite& b = s->balls[i];
        init_sprite(&b, static_cast<int16_t>(20 + i * 57), static_cast<int16_t>(60 + i * 23), 0, 0,
                    0, 0);
        for (int16_t f = 0; f < ball_frames; ++f) {
            grab_sprite_frame(&assets->sheet, &b, f, f, 0);
        }
        b.current_frame = static_cast<int16_t>(i % ball_frames);
        s->motion[i] = {static_cast<int16_t>(i % 2 == 0 ? 2 : -3),
                        static_cast<int16_t>(i % 3 == 0 ? -2 : 1)};
    }
    for (int16_t i = 0; i < bird_count; ++i) {
        buffer_sprite& b = s->birds[i];
        // The set outlives a visit, so a bird is first cleared of the pointers that tear_down
        // freed last time.
        b = buffer_sprite{};
        b.width = cell;
        b.height = cell;
        // The birds start past the right edge, at x 330, 450 and 570; at speeds 2, 3 and 4 they
        // enter after 6, 44 and 63 moves.
        b.x = static_cast<int16_t>(330 + i * 120);
        b.y = static_cast<int16_t>(top_line + 8 + i * 40);
        b.background = far_alloc(cell * cell);
        for (int16_t f = 0; f < bird_frames; ++f) {
            grab_buffer_sprite_frame(&assets->sheet, &b, f, f, 1);
        }
        b.current_frame = static_cast<int16_t>(i % bird_frames);
        s->bird_speed[i] = static_cast<int16_t>(2 + i);
    }
}

// Must run once for each set_up, or the next visit would overwrite the birds' pointers and lose
// their memory.
void tear_down(sprite_set* s) {
    for (sprite& b : s->balls) {
        delete_sprite(&b);
    }
    for (buffer_sprite& b : s->birds) {
        for (int16_t f = 0; f < bird_frames; ++f) {
            far_free(b.frames[f]);
        }
        far_free(b.background);
    }
}

void move(sprite_set* s, int32_t frame) {
    for (int16_t i = 0; i < ball_count; ++i) {
        sprite& b = s->balls[i];
        ball_motion& m = s->motion[i];
        // The step is tested before it is taken, so a ball stays within the bounds: at x 2 with dx
        // -3 it would reach -1, so dx turns to 3 and x becomes 5.
        if (b.x + m.dx < 0 || b.x + m.dx > 320 - cell) {
            m.dx = static_cast<int16_t>(-m.dx);
        }
        if (b.y + m.dy < top_line || b.y + m.dy > bottom_line - cell) {
            m.dy = static_cast<int16_t>(-m.dy);
        }
        b.x = static_cast<int16_t>(b.x + m.dx);
        b.y = static_cast<int16_t>(b.y + m.dy);
        if (frame % 3 == 0) {
            b.current_frame = static_cast<int16_t>((b.current_frame + 1) % ball_frames);
        }
    }
    for (int16_t i = 0; i < bird_count; ++i) {
        buffer_sprite& b = s->birds[i];
        b.x = static_cast<int16_t>(b.x - s->bird_speed[i]);
        // At -16 the 16-pixel bird has no column left on the picture, so the jump to 320 is not
        // seen.
        if (b.x <= -cell) {
            b.x = 320;  // out on the left, back in from the right
        }
        if (frame % 4 == 0) {
            b.current_frame = static_cast<int16_t>((b.current_frame + 1) % bird_frames);
        }
    }
}

}  // namespace

int16_t tour_sprites_step(const tour_assets* assets) {
    const char* lines[] = {
        "SPRITES",
        "Each frame erases them, moves them,",
        "saves what lies under and draws them.",
    };
    tour_backdrop(assets, lines, 3);
    static sprite_set s;
    set_up(assets, &s);
    int16_t key = tour_no_key;
    for (int32_t frame = 0; key == tour_no_key; ++frame) {
        // All backgrounds are saved before anything is drawn; otherwise overlapping sprites would
        // store each other's pixels and the erases would put them back.
        for (sprite& b : s.balls) {
            save_sprite_background_db(&b);
        }
        for (buffer_sprite& b : s.birds) {
            save_buffer_sprite_background_clipped(&b, double_buffer);
        }
        for (sprite& b : s.balls) {
            draw_sprite_db(&b);
        }
        for (buffer_sprite& b : s.birds) {
            draw_buffer_sprite_clipped(&b, double_buffer, 1);
        }
        key = tour_show_frame();
        // Every save came from the bare picture, so the erases may go in
        // any order.
        for (int16_t i = bird_count - 1; i >= 0; --i) {
            erase_buffer_sprite_clipped(&s.birds[i], double_buffer);
        }
        for (int16_t i = ball_count - 1; i >= 0; --i) {
            erase_sprite_db(&s.balls[i]);
        }
        // The picture is bare again here, ready for the next pass to save the new places. A key
        // ends the loop only after this, leaving no sprite in the buffer.
        move(&s, frame);
    }
    tear_down(&s);
    return key;
}
