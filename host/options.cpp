#include "host/options.h"

#include <charconv>

#include "host/outside_text.h"

namespace host {
namespace {

constexpr int max_scale = 16;

std::optional<uint32_t> whole_number(std::string_view text) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct reader {
    int argc;
    const char* const* argv;
    int next = 1;
    parse_result result;

    bool fail(std::string message) {
        result.outcome = parse_outcome::error;
        result.error = std::move(message);
        return false;
    }

    // The value of an option that takes one: after '=' or the next word.
    // An empty one is refused in both spellings, as a missing one is.
    std::optional<std::string> value(std::string_view name,
                                     std::optional<std::string_view> inline_value,
                                     std::string_view expected) {
        if (!inline_value && next < argc) {
            inline_value = argv[next++];
        }
        if (!inline_value || inline_value->empty()) {
            fail(std::string(name) + " expects " + std::string(expected));
            return std::nullopt;
        }
        return std::string(*inline_value);
    }

    bool flag(std::string_view name, std::optional<std::string_view> inline_value) {
        if (inline_value) {
            return fail(std::string(name) + " takes no value");
        }
        return true;
    }

    bool one(std::string_view word) {
        std::optional<std::string_view> inline_value;
        std::string_view name = word;
        if (auto eq = word.find('='); word.starts_with("--") && eq != std::string_view::npos) {
            name = word.substr(0, eq);
            inline_value = word.substr(eq + 1);
        }
        options& o = result.opts;
        if (name == "--help" || name == "-h") {
            result.outcome = parse_outcome::help;
            return flag(name, inline_value);
        }
        if (name == "--version") {
            result.outcome = parse_outcome::version;
            return flag(name, inline_value);
        }
        if (name == "--headless") {
            o.headless = true;
            return flag(name, inline_value);
        }
        if (name == "--fullscreen") {
            o.fullscreen = true;
            return flag(name, inline_value);
        }
        if (name == "--script") {
            auto v = value(name, inline_value, "a script file");
            o.script = v.value_or("");
            return v.has_value();
        }
        if (name == "--dir") {
            auto v = value(name, inline_value, "a directory");
            o.dir = v.value_or("");
            return v.has_value();
        }
        if (name == "--record") {
            auto v = value(name, inline_value, "a GIF file to write");
            o.record = v.value_or("");
            return v.has_value();
        }
        if (name == "--screenshot") {
            constexpr std::string_view expected = "FRAMES:FILE, such as 100:shot.png";
            auto v = value(name, inline_value, expected);
            if (!v) {
                return false;
            }
            auto colon = v->find(':');
            auto frame = whole_number(std::string_view(*v).substr(0, colon));
            if (colon == std::string::npos || !frame || colon + 1 == v->size()) {
                return fail("--screenshot expects " + std::string(expected) + ", not " +
                            quoted(*v));
            }
            o.screenshots.push_back(screenshot_request{*frame, v->substr(colon + 1)});
            return true;
        }
        if (name == "--speed") {
            auto v = value(name, inline_value, "period or max");
            if (!v) {
                return false;
            }
            if (*v == "period") {
                o.speed = pc::speed::period;
            } else if (*v == "max") {
                o.speed = pc::speed::max;
            } else {
                return fail("--speed expects period or max, not " + quoted(*v));
            }
            return true;
        }
        if (name == "--aspect") {
            auto v = value(name, inline_value, "on or off");
            if (!v) {
                return false;
            }
            if (*v != "on" && *v != "off") {
                return fail("--aspect expects on or off, not " + quoted(*v));
            }
            o.aspect = *v == "on";
            return true;
        }
        if (name == "--scale") {
            std::string expected = "a whole number from 1 to " + std::to_string(max_scale);
            auto v = value(name, inline_value, expected);
            if (!v) {
                return false;
            }
            auto n = whole_number(*v);
            if (!n || *n < 1 || *n > max_scale) {
                return fail("--scale expects " + expected + ", not " + quoted(*v));
            }
            o.scale = static_cast<int>(*n);
            return true;
        }
        if (word.starts_with("-")) {
            return fail("unknown option " + quoted(name));
        }
        return fail("unexpected argument " + quoted(word) +
                    " (the program takes no arguments, only the host's options)");
    }
};

}  // namespace

parse_result parse_options(int argc, const char* const* argv) {
    reader r{argc, argv, 1, {}};
    while (r.next < argc) {
        std::string_view word = argv[r.next++];
        if (!r.one(word)) {
            return r.result;
        }
        if (r.result.outcome == parse_outcome::help) {
            return r.result;
        }
    }
    return r.result;
}

std::string usage(std::string_view program) {
    std::string p(program);
    return "Usage: " + p +
           " [options]\n"
           "Runs " +
           p +
           " on the emulated PC, in a window or headless.\n"
           "\n"
           "  --headless            no window; input from --script and standard input\n"
           "  --script FILE         scripted input events, one a line: FRAMES ACTION ARGS\n"
           "                        (down KEY, up KEY, tap KEY, type TEXT, screenshot FILE,\n"
           "                        joy STICK X Y, button STICK N down|up|tap, mouse X Y,\n"
           "                        mouse-button N down|up)\n"
           "  --screenshot N:FILE   save the picture as PNG once N frames are shown\n"
           "                        (may be given more than once)\n"
           "  --record FILE.gif     record every frame shown as an animated GIF\n"
           "  --speed period|max    emulated speed (default: period in a window,\n"
           "                        max headless)\n"
           "  --scale N             window scale, 1 to 16\n"
           "  --fullscreen          start full screen\n"
           "  --aspect on|off       on: show 320x200 at 4:3 like a monitor (default);\n"
           "                        off: square pixels\n"
           "  --dir DIR             the emulated current directory, where the program opens\n"
           "                        its own files (files named in these options and in\n"
           "                        scripts are taken from where it was started)\n"
           "  --help                show this help\n"
           "  --version             show the version\n"
           "\n"
           "In the window: Alt+Enter full screen, Ctrl+F5 screenshot, Alt+Pause pause.\n"
           "Ctrl+C or closing the window ends the program as Esc does.\n";
}

}  // namespace host
