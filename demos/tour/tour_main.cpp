// The toolkit tour as a program of its own, run by the host like the demos.
#include "demos/tour/tour.h"
#include "host/program.h"

namespace {

constexpr const char* keys =
    "Keys: Space (or any key) goes to the next step, Esc leaves. On the mouse\n"
    "step the left button paints and the right one clears.\n";

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv,
                             {"tour", tour_main, keys, {"tour.pcx", "tour_sprites.pcx"}});
}
