// A build without SDL has no window host.

#include "host/window/window.h"

namespace host {

bool window_host_built() {
    return false;
}

std::unique_ptr<session> open_window_host(session_config, const window_options&,
                                          std::string& error) {
    error = "this build has no window host";
    return nullptr;
}

}  // namespace host
