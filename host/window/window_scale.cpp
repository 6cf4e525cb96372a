#include "host/window/window_scale.h"

#include <algorithm>

namespace host {
namespace {

int largest_fitting(int width, int height, int base_width, int base_height) {
    if (base_width <= 0 || base_height <= 0) {
        return 1;
    }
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

}  // namespace host
