/*
 * Defines the clip bounds, starting at columns 0..319 and rows 0..199.
 */
#include "engine/clip_rect.h"

int16_t poly_clip_min_x = 0;
int16_t poly_clip_min_y = 0;
int16_t poly_clip_max_x = 319;
int16_t poly_clip_max_y = 199;
