#pragma once
// The headless host: no window and no SDL. Input comes from the script and
// standard input, pictures leave as screenshots and recordings; all of it is
// the session's, so the headless host is the session alone.

#include <memory>

#include "host/session/session.h"

namespace host {

// The session that runs the program headless.
inline std::unique_ptr<session> open_headless_host(session_config config) {
    return std::make_unique<session>(std::move(config));
}

}  // namespace host
