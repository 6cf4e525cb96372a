// Leaks a block of its own, so that the sanitized suite shows its
// suppressions leave leaks of our code reported.
#include <cstdio>

namespace {

int* kept = nullptr;

}  // namespace

int main() {
    kept = new int[64];
    kept[0] = 1;
    kept = nullptr;
    std::puts("dropped a block of 64 ints");
    return 0;
}
