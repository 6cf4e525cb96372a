/*
 * Reduces a list of colours to a palette by median cut, and finds the palette entry closest to a
 * given colour. make_palette gathers the pixels into bins by their shown() value, then keeps
 * splitting one box of bins in two until there are enough boxes, and each box yields one averaged
 * entry. Boxes are compared and cut by shown colours, but the averages come from the colours as
 * given.
 */
#include "tools/palette_match.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace palette_match {
namespace {

// Distinct colours get distinct keys: {1, 2, 3} packs to 0x010203.
uint32_t key(rgb c) {
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

// One colour as shown, how many pixels have it and their 8-bit sums.
struct bin {
    rgb colour;  // as shown
    uint64_t count = 0;
    // Summed from the colours before shown(), so the final average keeps their full precision.
    std::array<uint64_t, 3> sums{};
};

struct box {
    std::vector<bin> bins;
    uint64_t count = 0;
    int axis = 0;   // the component of the widest range
    int range = 0;  // that range
};

// Must run again whenever the bins change, since split and the choice of box rely on these fields.
// On equal ranges the lower component wins.
void measure(box& b) {
    b.count = 0;
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (const bin& x : b.bins) {
        b.count += x.count;
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], int{x.colour[a]});
            high[a] = std::max(high[a], int{x.colour[a]});
        }
    }
    b.range = -1;
    for (int a = 0; a < 3; ++a) {
        if (high[a] - low[a] > b.range) {
            b.range = high[a] - low[a];
            b.axis = a;
        }
    }
}

// Halves the box along its widest component at the median pixel.
void split(box& b, box& upper) {
    const int a = b.axis;
    std::stable_sort(b.bins.begin(), b.bins.end(),
                     [a](const bin& x, const bin& y) { return x.colour[a] < y.colour[a]; });
    uint64_t half = b.count / 2;
    uint64_t seen = 0;
    std::size_t at = 0;
    // Stopping at the last bin leaves the upper box at least one. With counts 5, 1, 1 half is 3,
    // so the loop takes nothing and the max below still keeps one bin here.
    while (at + 1 < b.bins.size() && seen + b.bins[at].count <= half) {
        seen += b.bins[at++].count;
    }
    at = std::max<std::size_t>(at, 1);
    upper.bins.assign(b.bins.begin() + static_cast<std::ptrdiff_t>(at), b.bins.end());
    b.bins.resize(at);
    measure(b);
    measure(upper);
}

}  // namespace

std::vector<rgb> make_palette(const std::vector<rgb>& colours, std::size_t room) {
    std::vector<bin> bins;
    std::vector<rgb> first_of;
    std::unordered_map<uint32_t, std::size_t> where;
    for (const rgb& c : colours) {
        rgb s = shown(c);
        // bins.size() is the index the new bin is about to take; a key already present keeps its
        // old index.
        auto [it, fresh] = where.try_emplace(key(s), bins.size());
        if (fresh) {
            bins.push_back(bin{s});
            first_of.push_back(c);
        }
        bin& b = bins[it->second];
        ++b.count;
        for (int a = 0; a < 3; ++a) {
            b.sums[a] += c[a];
        }
    }
    // Few enough colours need no averaging: each shown colour is represented by the first input
    // that gave it. Empty input also returns here.
    if (bins.size() <= room) {
        return first_of;
    }
    std::vector<box> boxes(1);
    boxes[0].bins = std::move(bins);
    measure(boxes[0]);
    while (boxes.size() < room) {
        // The box to split: the widest of those of more than one colour,
        // the most pixels of those.
        std::size_t pick = boxes.size();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].bins.size() < 2) {
                continue;
            }
            if (pick == boxes.size() || boxes[i].range > boxes[pick].range ||
                (boxes[i].range == boxes[pick].range && boxes[i].count > boxes[pick].count)) {
                pick = i;
            }
        }
        if (pick == boxes.size()) {
            break;
        }
        box upper;
        split(boxes[pick], upper);
        boxes.push_back(std::move(upper));
    }
    std::vector<rgb> palette;
    for (const box& b : boxes) {
        std::array<uint64_t, 3> sums{};
        for (const bin& x : b.bins) {
            for (int a = 0; a < 3; ++a) {
                sums[a] += x.sums[a];
            }
        }
        // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives 3.
        palette.push_back({static_cast<uint8_t>((sums[0] + b.count / 2) / b.count),
                           static_cast<uint8_t>((sums[1] + b.count / 2) / b.count),
                           static_cast<uint8_t>((sums[2] + b.count / 2) / b.count)});
    }
    return palette;
}

// Compares squared distances, and the lowest index wins a tie. The result counts from the
// palette's start, not from `first`, which is itself returned when no entries follow.
int nearest(const std::vector<rgb>& shown_palette, rgb colour_shown, int first) {
    int best = first;
    int best_distance = INT32_MAX;
    for (int i = first; i < static_cast<int>(shown_palette.size()); ++i) {
        int distance = 0;
        for (int a = 0; a < 3; ++a) {
            int d = int{shown_palette[static_cast<std::size_t>(i)][a]} - colour_shown[a];
            distance += d * d;
        }
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace palette_match
