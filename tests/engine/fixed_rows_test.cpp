#include "engine/fixed_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/span_store.h"

// The rasterizer's row loop and span stores against byte-by-byte
// references, built for the plain x86-64 set and, where the processor has
// it, for AVX2: the span stores are vectors whose width follows the target
// (span_store.h), so a build for a newer processor (-march) stores 32 bytes
// at once, and those stores must cover the same bytes.

namespace {

constexpr uint8_t guard = 0xee;
constexpr uint8_t paint = 0x5a;
constexpr int row_bytes = 320;
constexpr int64_t unit = 65536;
constexpr int64_t row_step = int64_t{row_bytes} * unit;

// Edges in 16.16 byte offsets from the first row's start, steps taking in
// the row.
struct half_rows {
    int64_t left;
    int64_t right;
    int64_t step_left;
    int64_t step_right;
    int rows;
};

// Each row from the floor of its left edge to the floor of its right one.
void fill_reference(uint8_t* pixels, const half_rows& h) {
    int64_t left = h.left;
    int64_t right = h.right;
    for (int i = 0; i < h.rows; ++i) {
        std::fill(pixels + (left >> 16), pixels + (right >> 16) + 1, paint);
        left += h.step_left;
        right += h.step_right;
    }
}

// The loop as the rasterizer runs it, its chain of classes up to `top`.
template <int top>
[[gnu::always_inline]] inline void fill_chain(uint8_t* pixels, const half_rows& h) {
    using namespace fixed_rows_detail;
    fixed_rows r = make_fixed_rows(pixels, h.left, h.right, h.step_left, h.step_right);
    int64_t distance = h.right - h.left;
    int64_t step_distance = h.step_right - h.step_left;
    int first = class_of(distance);
    int last = class_of(distance + (h.rows - 1) * step_distance);
    span_pattern p = make_span_pattern(paint);
    if (step_distance >= 0) {
        fill_half<true, top>(r, distance, step_distance, h.rows, first, last, p);
    } else {
        fill_half<false, top>(r, distance, step_distance, h.rows, first, last, p);
    }
}

[[gnu::always_inline]] inline void store_spans(uint8_t* row, int x1, int x2) {
    store_span(row, x1, x2, make_span_pattern(paint));
}

using chain_filler = void (*)(uint8_t*, const half_rows&);
using span_storer = void (*)(uint8_t*, int, int);

void chain_plain(uint8_t* pixels, const half_rows& h) {
    fill_chain<fixed_rows_detail::long_class>(pixels, h);
}
void chain_plain_short(uint8_t* pixels, const half_rows& h) {
    fill_chain<fixed_rows_detail::long_class - 1>(pixels, h);
}
void spans_plain(uint8_t* row, int x1, int x2) {
    store_spans(row, x1, x2);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void chain_avx2(uint8_t* pixels, const half_rows& h) {
    fill_chain<fixed_rows_detail::long_class>(pixels, h);
}
[[gnu::target("avx2")]] void chain_avx2_short(uint8_t* pixels, const half_rows& h) {
    fill_chain<fixed_rows_detail::long_class - 1>(pixels, h);
}
[[gnu::target("avx2")]] void spans_avx2(uint8_t* row, int x1, int x2) {
    store_spans(row, x1, x2);
}
#endif

struct instruction_set {
    const char* name;
    bool (*present)();
    chain_filler chain;
    chain_filler chain_short;  // for halves without long rows
    span_storer spans;
};

const instruction_set instruction_sets[] = {
    {"x86_64", [] { return true; }, chain_plain, chain_plain_short, spans_plain},
#if defined(__x86_64__)
    {"avx2", [] { return __builtin_cpu_supports("avx2") != 0; }, chain_avx2, chain_avx2_short,
     spans_avx2},
#endif
};

void PrintTo(const instruction_set& set, std::ostream* out) {
    *out << set.name;
}

class fixed_rows_test : public ::testing::TestWithParam<instruction_set> {
  protected:
    void SetUp() override {
        if (!GetParam().present()) {
            GTEST_SKIP() << "the processor lacks " << GetParam().name;
        }
    }
};

// A 16.16 position inside the columns, often on or next to a whole or a
// half pixel.
int64_t position(std::mt19937& random, int lo, int hi) {
    int64_t x = std::uniform_int_distribution<int64_t>(lo * unit, hi * unit + unit - 1)(random);
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            return x & ~(unit - 1);
        case 1:
            return (x & ~(unit - 1)) + unit / 2;
        default:
            return x;
    }
}

// A distance between the edges, often at a class's bound or a pixel
// either side of it.
int64_t distance(std::mt19937& random, int most) {
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
        return std::uniform_int_distribution<int64_t>(0, most * unit)(random);
    }
    int bound = (2 << std::uniform_int_distribution<int>(0, 7)(random)) - 1;
    int64_t d = int64_t{bound + std::uniform_int_distribution<int>(-1, 1)(random)} * unit +
                std::uniform_int_distribution<int64_t>(-2, 2)(random);
    return std::clamp<int64_t>(d, 0, most * unit);
}

// Rows whose ends lie inside the columns and in order on every row: both
// ends of both edges inside, since the edges are straight.
bool make_half(std::mt19937& random, half_rows& h) {
    h.rows = std::uniform_int_distribution<int>(0, 7)(random) == 0
                 ? std::uniform_int_distribution<int>(1, 204)(random)
                 : std::uniform_int_distribution<int>(1, 40)(random);
    int64_t first_left = position(random, 0, row_bytes - 1);
    int64_t first_right = first_left + distance(random, row_bytes - 1);
    int64_t last_left = position(random, 0, row_bytes - 1);
    int64_t last_right = last_left + distance(random, row_bytes - 1);
    int steps = std::max(h.rows - 1, 1);
    h.left = first_left;
    h.right = first_right;
    h.step_left = (last_left - first_left) / steps + row_step;
    h.step_right = (last_right - first_right) / steps + row_step;
    int64_t end_left = h.left + (h.rows - 1) * (h.step_left - row_step);
    int64_t end_right = h.right + (h.rows - 1) * (h.step_right - row_step);
    return h.right < row_bytes * unit && end_left >= 0 && end_right < row_bytes * unit &&
           end_left <= end_right;
}

bool has_long_rows(const half_rows& h) {
    using namespace fixed_rows_detail;
    int64_t d = h.right - h.left;
    int64_t last = d + (h.rows - 1) * (h.step_right - h.step_left);
    return class_of(d) >= long_class || class_of(last) >= long_class;
}

TEST_P(fixed_rows_test, rows_cover_exactly_the_bytes_between_the_edges) {
    const instruction_set& set = GetParam();
    std::mt19937 random(1234);
    // A row of guard before the first row and one after the last.
    std::vector<uint8_t> expected((204 + 2) * row_bytes);
    std::vector<uint8_t> actual(expected.size());
    int tested = 0;
    int without_long_rows = 0;
    while (tested < 6000) {
        half_rows h;
        if (!make_half(random, h)) {
            continue;
        }
        ++tested;
        std::fill(expected.begin(), expected.end(), guard);
        fill_reference(expected.data() + row_bytes, h);
        std::fill(actual.begin(), actual.end(), guard);
        set.chain(actual.data() + row_bytes, h);
        ASSERT_TRUE(actual == expected)
            << set.name << ": " << h.rows << " rows from " << h.left << ".." << h.right
            << " stepping " << h.step_left << ", " << h.step_right;
        if (!has_long_rows(h)) {
            ++without_long_rows;
            std::fill(actual.begin(), actual.end(), guard);
            set.chain_short(actual.data() + row_bytes, h);
            ASSERT_TRUE(actual == expected)
                << set.name << " without the long class: " << h.rows << " rows from " << h.left
                << ".." << h.right << " stepping " << h.step_left << ", " << h.step_right;
        }
    }
    EXPECT_GT(without_long_rows, 1000);
}

TEST_P(fixed_rows_test, a_span_store_covers_exactly_its_bytes) {
    const instruction_set& set = GetParam();
    std::vector<uint8_t> expected(3 * row_bytes);
    std::vector<uint8_t> actual(expected.size());
    for (int x1 = 0; x1 < row_bytes; ++x1) {
        for (int x2 = x1; x2 < row_bytes; ++x2) {
            std::fill(expected.begin(), expected.end(), guard);
            std::fill(expected.begin() + row_bytes + x1, expected.begin() + row_bytes + x2 + 1,
                      paint);
            std::fill(actual.begin(), actual.end(), guard);
            set.spans(actual.data() + row_bytes, x1, x2);
            ASSERT_TRUE(actual == expected) << set.name << ": bytes " << x1 << ".." << x2;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(instruction_sets, fixed_rows_test, ::testing::ValuesIn(instruction_sets),
                         [](const ::testing::TestParamInfo<instruction_set>& set) {
                             return std::string(set.param.name);
                         });

}  // namespace
