/*
 * Picks the opening size by integer division, so scales are whole and round down. A scale asked
 * for is measured against the full usable area, an automatic one against nine tenths of it, and
 * both end at 1 or more even on a desktop too small for that.
 */
#include "host/window/window_scale.h"

#include <algorithm>

namespace host {
namespace {

int largest_fitting(int width, int height, int base_width, int base_height) {
    if (base_width <= 0 || base_height <= 0) {
        return 1;
    }
    // The tighter direction decides; max lifts a 0, from an area smaller than the base, to 1.
    return std::max(1, std::min(width / base_width, height / base_height));
}

}  // namespace

window_scale choose_window_scale(int asked, int usable_width, int usable_height, int base_width,
                                 int base_height) {
    if (asked <= 0) {
        return {
            largest_fitting(usable_width * 9 / 10, usable_height * 9 / 10, base_width, base_height),
            false};
    }
    int most = largest_fitting(usable_width, usable_height, base_width, base_height);
    if (asked > most) {
        return {most, true};
    }
    return {asked, false};
}

window_size choose_window_size(int asked, int usable_width, int usable_height, bool aspect) {
    // The shapes whose whole multiples are candidates: the 320-wide pictures'
    // first (scale 1 is theirs), then the text's.
    struct shape {
        int width, height;
    };
    const shape graphics = aspect ? shape{320, 240} : shape{320, 200};
    const shape text = aspect ? shape{720, 540} : shape{720, 400};
    if (asked > 0) {
        window_scale s = choose_window_scale(asked, usable_width, usable_height, graphics.width,
                                             graphics.height);
        return {graphics.width * s.scale, graphics.height * s.scale, s};
    }
    // Scale 1 is the floor: it stays when no candidate reaches k = 1.
    window_size best{graphics.width, graphics.height, {}};
    for (shape base : {graphics, text}) {
        int k = std::min(usable_width * 9 / 10 / base.width, usable_height * 9 / 10 / base.height);
        // Only a wider window replaces the best. With aspect, 1366 x 768 leaves 1229 x 691:
        // graphics reach 640 x 480 at k = 2, then text wins with 720 x 540 at k = 1.
        if (k >= 1 && base.width * k > best.width) {
            best.width = base.width * k;
            best.height = base.height * k;
        }
    }
    return best;
}

}  // namespace host
