/*
 * Turns the command line into an options record and writes the texts that describe those options.
 * parse_options() walks argv with a reader, whose one() looks a word up in option_entries and then
 * stores its value in the matching branch; the first failure ends the walk. usage() and
 * option_table_markdown() print from the same table, so a new option needs both an entry there and
 * a branch in one(). seconds_text() and shown_options() go the other way, from parsed values back
 * to the form used on a command line.
 */
#include "host/options.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/script/script.h"
#include "host/terminal/outside_text.h"

namespace host {
namespace {

// The check and the error text of --scale use this limit, but the table's meaning spells out "1 to
// 16" and has to be changed along with it.
constexpr int max_scale = 16;

// Every option the host takes, in the order --help and the README show them.
// The README's table is this list as option_table_markdown() writes it; the
// options test says when they differ and prints the table to paste.
constexpr std::array option_entries{
    option_entry{"--headless", "", "no window and no SDL; input from --script and standard input"},
    option_entry{"--script", "FILE",
                 "scripted input events, one a line: FRAMES ACTION ARGS, or @N ACTION ARGS at the "
                 "program's N-th input read before the first frame (both below)"},
    option_entry{"--record-input", "FILE",
                 "write every input given to the program to FILE as a script, which --script "
                 "replays to the same pictures"},
    option_entry{"--screenshot", "N:FILE",
                 "save the picture as PNG once N frames are shown, or with @T:FILE the picture "
                 "the display shows at T seconds of emulated time, such as @2.5:shot.png (may be "
                 "repeated)"},
    option_entry{"--record", "FILE.gif",
                 "record the screen as an animated GIF: a frame for each refresh of the emulated "
                 "display (70 a second) at which the picture changed, lasting until the next"},
    option_entry{"--frames", "N",
                 "end the program as a tap of Esc does once N frames are shown, for quick looks "
                 "and timing runs"},
    option_entry{"--speed", "period|max",
                 "emulated speed: period (the default) is a fast machine of the time, about 70 "
                 "frames a second, paced to this machine's clock in a window; headless it keeps "
                 "the emulated machine's own time, in which the program's waits take no time and "
                 "every run reads the same clock at the same points; max is as fast as this "
                 "machine goes, on its clock"},
    option_entry{"--scale", "N",
                 "window scale, 1 to 16 (default: the largest window in 90 % of the desktop "
                 "at which the picture or the text is at a whole scale across)",
                 true},
    option_entry{"--fullscreen", "", "start full screen", true},
    option_entry{"--aspect", "on|off",
                 "on: 320 x 200 shown at 4:3 as on a monitor of the time (default); off: square "
                 "pixels",
                 true},
    option_entry{"--dir", "DIR",
                 "the emulated current directory, the one folder the program opens its own files "
                 "in (default: each file from the current directory, else its data folders)"},
    option_entry{"--help", "", "show this help (also -h)"},
    option_entry{"--version", "", "show the version"},
};

// Matches the full name exactly, so "--head" does not find --headless. The pointer leads into the
// constant table and stays valid for the whole run; an unknown name gives nullptr.
const option_entry* find_option(std::string_view name) {
    for (const option_entry& e : option_entries) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

// Seconds with up to nine decimals ("2", "0.25") as nanoseconds.
std::optional<uint64_t> seconds_as_ns(std::string_view text) {
    constexpr uint64_t ns_per_s = 1'000'000'000;
    auto point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    // Nine digits on either side keep the sum within 64 bits: 999999999.999999999 seconds is just
    // under 10^18 ns. A point needs digits on both sides, so "2." and ".5" are refused.
    if (whole.empty() || whole.size() > 9 || fraction.size() > 9 ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    uint64_t ns = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        ns = ns * 10 + static_cast<uint64_t>(c - '0');
    }
    ns *= ns_per_s;
    // The place value drops tenfold before each digit is added. For "2.25" the whole part gives
    // 2000000000, then 2 x 100000000 and 5 x 10000000 bring it to 2250000000.
    uint64_t place = ns_per_s;
    for (char c : fraction) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        place /= 10;
        ns += place * static_cast<uint64_t>(c - '0');
    }
    return ns;
}

// The entire text must be digits: from_chars stops at the first other character, so "12x" fails
// the end test. A sign is refused, and so is 4294967296, which overflows 32 bits.
std::optional<uint32_t> whole_number(std::string_view text) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The state of one walk over argv. next is the index of the first word not yet consumed; value()
// moves it too when an option's value is a separate word.
struct reader {
    int argc;
    const char* const* argv;
    int next = 1;
    parse_result result;

    // Returns false in every case, so that a caller can record the error and stop the parse in one
    // return statement.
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
        // The next word is taken whatever it begins with, so a file name may start with a dash.
        // After "--frames=" the inline value is present though empty, so no further word is
        // consumed and the option is refused.
        if (!inline_value && next < argc) {
            inline_value = argv[next++];
        }
        if (!inline_value || inline_value->empty()) {
            fail(std::string(name) + " expects " + std::string(expected));
            return std::nullopt;
        }
        return std::string(*inline_value);
    }

    // For switches: "--headless=1" is an error rather than being read as on or off.
    bool flag(std::string_view name, std::optional<std::string_view> inline_value) {
        if (inline_value) {
            return fail(std::string(name) + " takes no value");
        }
        return true;
    }

    bool one(std::string_view word) {
        std::optional<std::string_view> inline_value;
        std::string_view name = word;
        // Splits at the first '=', so "--script=a=b" names the file "a=b". Words without the
        // leading "--" are left whole.
        if (auto eq = word.find('='); word.starts_with("--") && eq != std::string_view::npos) {
            name = word.substr(0, eq);
            inline_value = word.substr(eq + 1);
        }
        if (name == "-h") {
            name = "--help";
        }
        // Checked before the branches, so that a word outside the table gets one of these two
        // messages, depending on whether it looks like an option or a plain argument.
        if (find_option(name) == nullptr) {
            if (word.starts_with("-")) {
                return fail("unknown option " + quoted(name));
            }
            return fail("unexpected argument " + quoted(word) +
                        " (the program takes no arguments, only the host's options)");
        }
        // Values are stored as they are read, so a repeated option replaces its earlier value;
        // --screenshot instead adds another request to its list.
        options& o = result.opts;
        if (name == "--help") {
            // Set before flag() runs, because for "--help=x" flag() calls fail(), whose error
            // outcome has to replace this one.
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
            // When value() finds nothing it has already recorded the error; the empty string
            // stored then goes with a false return, which ends the parse. The other options that
            // take a path work the same way.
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
            o.gif_path = v.value_or("");
            return v.has_value();
        }
        if (name == "--record-input") {
            auto v = value(name, inline_value, "a script file to write");
            o.input_recording_path = v.value_or("");
            return v.has_value();
        }
        if (name == "--screenshot") {
            constexpr std::string_view expected =
                "FRAMES:FILE or @SECONDS:FILE, such as 100:shot.png or @2.5:shot.png";
            auto v = value(name, inline_value, expected);
            if (!v) {
                return false;
            }
            // The first colon separates time from file, so the file name may itself contain
            // colons: "100:a:b.png" is frame 100 and file "a:b.png".
            auto colon = v->find(':');
            std::string_view when = std::string_view(*v).substr(0, colon);
            screenshot_request request;
            // Stays true only while the request is well formed: a colon, a file name after it, and
            // a readable frame count or time. The three kinds of failure then share one message.
            bool read = colon != std::string::npos && colon + 1 < v->size();
            if (read && when.starts_with('@')) {
                // "@2.5:shot.png" gives 2500000000 ns here and leaves frame at 0; a filled at_ns
                // marks the request as one by time.
                request.at_ns = seconds_as_ns(when.substr(1));
                read = request.at_ns.has_value();
            } else if (read) {
                auto frame = whole_number(when);
                request.frame = frame.value_or(0);
                read = frame.has_value();
            }
            if (!read) {
                return fail("--screenshot expects " + std::string(expected) + ", not " +
                            quoted(*v));
            }
            request.file = v->substr(colon + 1);
            o.screenshots.push_back(std::move(request));
            return true;
        }
        if (name == "--frames") {
            auto v = value(name, inline_value, "a whole number of frames");
            if (!v) {
                return false;
            }
            auto n = whole_number(*v);
            if (!n) {
                return fail("--frames expects a whole number of frames, not " + quoted(*v));
            }
            o.frames = *n;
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
            // Both words are tested before the assignment below, which would otherwise turn a
            // misspelt value into off.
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
            // 0 is refused although it is the field's default, where it stands for the size that
            // fits the desktop. The upper bound also makes the cast to int below lossless.
            if (!n || *n < 1 || *n > max_scale) {
                return fail("--scale expects " + expected + ", not " + quoted(*v));
            }
            o.scale = static_cast<int>(*n);
            return true;
        }
        // Reached when a name is in option_entries but has no branch above, so a half-added option
        // reports itself instead of being ignored.
        return fail("the host lists " + quoted(name) + " but does not read it");
    }
};

}  // namespace

// Starts at argv[1], since argv[0] is not an option. An empty command line leaves the result at
// its defaults, which means a run.
parse_result parse_options(int argc, const char* const* argv) {
    reader r{argc, argv, 1, {}};
    while (r.next < argc) {
        // next moves past the word before one() sees it, so that value() finds the option's value
        // at argv[next].
        std::string_view word = argv[r.next++];
        if (!r.one(word)) {
            return r.result;
        }
        // --help ends the walk, so mistakes after it go unreported. --version does not: a later
        // --help or error still replaces its outcome.
        if (r.result.outcome == parse_outcome::help) {
            return r.result;
        }
    }
    return r.result;
}

// The span points into the constant table, so callers may keep it and the views in its entries.
std::span<const option_entry> option_list() {
    return option_entries;
}

namespace {

constexpr std::size_t help_width = 79;
constexpr std::size_t meaning_column = 24;

// `text` broken into lines of at most help_width, the first starting after
// `first` and every other after `indent` spaces.
std::string wrapped(std::string first, std::string_view text, std::size_t indent) {
    std::string out = std::move(first);
    std::size_t line_start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view word = text.substr(pos, end - pos);
        // Nothing beyond the indent has been written on this line yet. Such a line takes its word
        // without a leading space and without a width test, so a word too long for the width
        // stands unbroken on a line of its own instead of causing another break.
        bool at_line_start = out.size() - line_start <= indent;
        // The 1 is the space before the word: after 70 characters a word of 8 fits exactly at 79,
        // while one of 9 moves to the next line.
        if (!at_line_start && out.size() - line_start + 1 + word.size() > help_width) {
            out += "\n";
            line_start = out.size();
            out.append(indent, ' ');
            at_line_start = true;
        }
        if (!at_line_start) {
            out += ' ';
        }
        out += word;
        pos = end + 1;
    }
    return out + "\n";
}

// The option as the user types it, "--script FILE", or the name alone for a switch.
std::string option_words(const option_entry& e) {
    return e.argument.empty() ? std::string(e.name)
                              : std::string(e.name) + " " + std::string(e.argument);
}

// A bar would end the table cell even inside backquotes, so "period|max" is written with a
// backslash before the bar.
std::string markdown_cell(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

}  // namespace

// Builds the help text from top to bottom: options, script actions, file rules, the program's keys
// and the host's own keys. A build without a window drops the window_only entries and the window's
// keys.
std::string usage(std::string_view program, const help_details& details) {
    std::string p(program);
    std::string text = "Usage: " + p + " [options]\nRuns " + p + " on the emulated PC, " +
                       (details.window ? "in a window or headless" : "headless") + ".\n\n";
    for (const option_entry& e : option_entries) {
        if (e.window_only && !details.window) {
            continue;
        }
        std::string start = "  " + option_words(e);
        // Pads to the meaning column: "  --headless" has 12 characters and gets 12 spaces. A start
        // of 24 characters or more still gets one space to part it from the meaning.
        start.append(start.size() < meaning_column ? meaning_column - start.size() : 1, ' ');
        text += wrapped(start, e.meaning, meaning_column);
    }
    text += "\n";
    // An action and its arguments stay on one line.
    std::string actions = "Script actions: " + script_actions_text() + ".";
    // Marks the space after each comma with a newline. The search can resume at the same i because
    // the replaced pair no longer matches.
    for (std::size_t i = actions.find(", "); i != std::string::npos; i = actions.find(", ", i)) {
        actions[i + 1] = '\n';
    }
    std::replace(actions.begin(), actions.end(), ' ', '\x01');
    std::replace(actions.begin(), actions.end(), '\n', ' ');
    actions = wrapped("", actions, 0);
    std::replace(actions.begin(), actions.end(), '\x01', ' ');
    text += actions;
    text += wrapped("",
                    "A line @N ACTION ARGS comes before the first frame, at the program's N-th "
                    "input read: a console read or status check, a start of the game port's "
                    "timers or a BIOS joystick call, counted from 1.",
                    0);
    text += "\n";
    text += wrapped("",
                    "Files named in these options and in scripts are taken from where " + p +
                        " was started, not from --dir.",
                    0);
    // Left out when the caller names neither folders nor files. The folders are listed in the
    // order given, which should be the order of the search.
    if (!details.data_folders.empty() || !details.data_files.empty()) {
        std::string order =
            "Without --dir, " + p + " looks for " +
            (details.data_files.empty() ? std::string("each file it opens")
                                        : "each of its files, " + details.data_files + ",") +
            " in the current directory";
        for (const std::string& folder : details.data_folders) {
            order += ", then in " + folder;
        }
        text += wrapped("", order + "; with --dir, in that folder alone.", 0);
    }
    if (!details.keys.empty()) {
        text += "\n";
        text += details.keys;
        // The keys text may come with or without its final newline; either way one blank line
        // follows it.
        if (!details.keys.ends_with('\n')) {
            text += "\n";
        }
    }
    text += "\n";
    if (details.window) {
        text +=
            "In the window: Alt+Enter full screen, Ctrl+F5 screenshot, Alt+Pause pause.\n"
            "Ctrl+C or closing the window ends the program as Esc does.\n";
    } else {
        text += "Ctrl+C ends the program as Esc does.\n";
    }
    return text;
}

std::string seconds_text(uint64_t ns) {
    // Adding 10^9 forces ten digits, and dropping the leading 1 leaves nine with their zeros kept:
    // 1000000 ns becomes "001000000", which the loop trims to "001" for "0.001".
    std::string fraction = std::to_string(ns % 1'000'000'000 + 1'000'000'000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return std::to_string(ns / 1'000'000'000) + (fraction.empty() ? "" : "." + fraction);
}

// Options at their defaults add nothing, so a plain run gives an empty string. Each part brings
// its own leading space, which lets the result be appended directly to a program name.
std::string shown_options(const options& o) {
    std::string out;
    if (o.headless) {
        out += " --headless";
    }
    if (o.speed) {
        out += *o.speed == pc::speed::max ? " --speed max" : " --speed period";
    }
    if (o.scale != 0) {
        out += " --scale " + std::to_string(o.scale);
    }
    if (o.fullscreen) {
        out += " --fullscreen";
    }
    if (!o.aspect) {
        out += " --aspect off";
    }
    return out;
}

// Includes window_only entries regardless of the build, unlike usage(), so the table comes out the
// same everywhere.
std::string option_table_markdown() {
    std::string table = "| Option | Meaning |\n|---|---|\n";
    for (const option_entry& e : option_entries) {
        table +=
            "| `" + markdown_cell(option_words(e)) + "` | " + markdown_cell(e.meaning) + " |\n";
    }
    return table;
}

}  // namespace host
