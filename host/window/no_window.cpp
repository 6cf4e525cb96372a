// A build without SDL has no window.

#include "host/window/window.h"

namespace host {

bool window_host_built() {
    return false;
}

std::unique_ptr<window> open_window(const std::string&, const window_options&, std::string& error) {
    error = "this build has no window host";
    return nullptr;
}

}  // namespace host
