/*
 * Turns a command line into a session, runs the program in it and gives the exit status. Events
 * from the script, from --screenshot and from --frames end up in one sorted list, while the files
 * the run may write are gathered in a second list and checked together before anything is opened
 * or removed. Host paths are made absolute against the starting folder first, because chdir then
 * changes what a relative name means. The session takes over the configuration and the window,
 * lives while the program's entry runs, and is finished before it is destroyed.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "host/data_folder.h"
#include "host/headless/headless_window.h"
#include "host/options.h"
#include "host/program.h"
#include "host/record/output_files.h"
#include "host/record/replaced_file.h"
#include "host/script/script.h"
#include "host/session/session.h"
#include "host/terminal/messages.h"
#include "host/terminal/outside_text.h"
#include "host/terminal/signals.h"
#include "host/window/window.h"
#include "platform/files.h"

namespace host {
namespace {

constexpr int bad_usage = 2;

// The buffer doubles while getcwd says it is too small (ERANGE): 4096, 8192 and so on. Another
// failure, such as a folder that has been removed, gives ".", which still works as a base for
// relative names.
std::string current_directory() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return ".";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Host files are named from where the user started the program; the
// program itself then runs in --dir.
std::string absolute(const std::string& path, const std::string& base) {
    // An empty path stays empty, as it stands for an option not given; run_host tests for that
    // after the call.
    if (path.empty() || path.front() == '/') {
        return path;
    }
    // A base of "/" gives "/a.gif" rather than "//a.gif".
    return base.ends_with('/') ? base + path : base + "/" + path;
}

bool is_directory(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The moment of a script's event as the script names it: "40", "@3".
std::string moment(const script_event& e) {
    return e.read > 0 ? "@" + std::to_string(e.read) : std::to_string(e.frame);
}

// Returns the exit status, so that a caller can report and leave in one statement.
int usage_error(const char* name, const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", name, message.c_str(), name);
    return bad_usage;
}

// After `failed` the reason is in errno; after `too_large` the text holds limit + 1 bytes and is
// not meant to be used.
enum class read_outcome { read, failed, too_large };

// Reads at most `limit` bytes of the file, and one more to tell whether it
// holds more: an endless file (/dev/zero, a pipe that never ends) costs no
// more than a large one.
read_outcome read_file(const std::string& path, std::size_t limit, std::string& text) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return read_outcome::failed;
    }
    // With a limit of 10 the buffer takes 11 bytes: a file of 10 gives 10 and is read whole, a
    // longer one gives 11 and is too large.
    text.assign(limit + 1, '\0');
    std::size_t got = std::fread(text.data(), 1, text.size(), in);
    bool failed = std::ferror(in) != 0;
    // fclose may change errno, and the caller prints the reason of the failed read from it.
    int error = errno;
    std::fclose(in);
    errno = error;
    text.resize(got);
    if (failed) {
        return read_outcome::failed;
    }
    return got > limit ? read_outcome::too_large : read_outcome::read;
}

// Esc goes down once `frames` are shown and up a frame later, as a
// script's tap does.
void add_esc_tap(std::vector<script_event>& events, uint32_t frames) {
    // The event is pushed twice from one variable: for 100 frames, key_down at 100 and key_up at
    // 101.
    pc_key esc = *key_by_name("esc");
    script_event e;
    e.frame = frames;
    e.kind = event_kind::key_down;
    e.key = esc;
    events.push_back(e);
    e.frame = frames + 1;
    e.kind = event_kind::key_up;
    events.push_back(e);
}

// The whole run: options, files, the program; its exit status.
int run_host(int argc, char** argv, const program_info& program) {
    // Taken before anything else, as the cleanup of temporary files spares those written since
    // this moment.
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    const char* name = program.name;
    const std::vector<std::string>& files = program.data_files;
    parse_result parsed = parse_options(argc, argv);
    // Help and version print to stdout and leave with 0 before a script is read or an output
    // checked.
    switch (parsed.outcome) {
        case parse_outcome::help: {
            help_details details{program.keys,
                                 data_folders(program, real_path(current_directory())),
                                 listed(files), window_host_built()};
            std::fputs(usage(name, details).c_str(), stdout);
            return 0;
        }
        case parse_outcome::version:
            std::printf("%s (vga3d) %s\n", name, VGA3D_VERSION);
            return 0;
        case parse_outcome::error:
            return usage_error(name, parsed.error);
        case parse_outcome::run:
            break;
    }
    const options& o = parsed.opts;
    const std::string here = current_directory();

    // Without --dir the program runs where it was started, and each file it
    // reads and does not find there is looked for in its data folders.
    std::string dir = absolute(o.dir, here);
    std::vector<std::string> appended;
    // absolute() left `dir` empty in this case, so it is set here. With --dir, `appended` stays
    // empty and no data folders are added.
    if (o.dir.empty()) {
        dir = here;
        appended = data_folders(program, real_path(here));
    } else if (struct stat s{}; stat(dir.c_str(), &s) != 0) {
        return usage_error(name,
                           "--dir expects a directory; there is none at " + shown_path(o.dir));
    } else if (!S_ISDIR(s.st_mode)) {
        return usage_error(
            name, "--dir expects a directory; " + shown_path(o.dir) +
                      (S_ISREG(s.st_mode) ? " is a file, not a folder" : " is not a folder"));
    }

    session_config config;
    config.program_name = name;
    config.screenshot_dir = here;
    config.data_folders.push_back(real_path(dir));
    config.data_folders.insert(config.data_folders.end(), appended.begin(), appended.end());
    if (!o.script.empty()) {
        std::string text;
        // On Linux fopen opens a directory for reading and only the read fails, so a directory is
        // told apart first and gets a message of its own.
        if (is_directory(absolute(o.script, here))) {
            return usage_error(name, "--script expects a readable file; " + shown_path(o.script) +
                                         " is a directory");
        }
        switch (read_file(absolute(o.script, here), max_script_bytes, text)) {
            case read_outcome::failed:
                return usage_error(name, "--script expects a readable file; cannot read " +
                                             shown_path(o.script) + ": " + std::strerror(errno));
            case read_outcome::too_large:
                std::fprintf(stderr, "%s: %s: too large (more than %zu bytes)\n", name,
                             shown_path(o.script).c_str(), max_script_bytes);
                return bad_usage;
            case read_outcome::read:
                break;
        }
        script_result script = parse_script(text);
        // Lines count from 1, so 0 means that no line was wrong. The script has to be right as a
        // whole: one bad line ends the run here.
        if (script.error_line != 0) {
            std::fprintf(stderr, "%s: %s:%d: %s\n", name, shown_path(o.script).c_str(),
                         script.error_line, script.error.c_str());
            return bad_usage;
        }
        // Only a warning: the events before the cut line are still played.
        if (script.left_out_line != 0) {
            std::fprintf(stderr,
                         "%s: %s:%d: the last line has no end of line (the recording was cut "
                         "short there); left out\n",
                         name, shown_path(o.script).c_str(), script.left_out_line);
        }
        config.events = std::move(script.events);
    }
    // Each file named by the script or the options that the run is to write, with the words a
    // message needs to say where it was asked for and what failed.
    std::vector<output_file> outputs;
    for (script_event& e : config.events) {
        if (e.kind == event_kind::screenshot) {
            // Stored back in the event, since the session takes the screenshot after chdir, when a
            // relative name would land in the program's folder.
            e.text = absolute(e.text, here);
            outputs.push_back(
                {"the script's screenshot at " + moment(e), "cannot save the screenshot", e.text});
        }
    }
    for (const screenshot_request& s : o.screenshots) {
        std::string file = absolute(s.file, here);
        // A moment in nanoseconds goes to a list of its own; a frame count becomes an ordinary
        // screenshot event beside those of the script.
        if (s.at_ns) {
            config.timed_screenshots.push_back(timed_screenshot{*s.at_ns, file});
        } else {
            config.events.push_back(script_event{s.frame, event_kind::screenshot, {}, file});
        }
        std::string when = s.at_ns ? "@" + seconds_text(*s.at_ns) : std::to_string(s.frame);
        outputs.push_back({"--screenshot " + when + ":" + shown_path(s.file),
                           "cannot save the screenshot", file});
    }
    // Stable, so that two requests for one moment stay in the order of the command line.
    std::stable_sort(
        config.timed_screenshots.begin(), config.timed_screenshots.end(),
        [](const timed_screenshot& a, const timed_screenshot& b) { return a.at_ns < b.at_ns; });
    if (o.frames) {
        add_esc_tap(config.events, *o.frames);
    }
    // Has to follow the last push_back above. Events that comes_before ranks alike keep the order
    // they were added in: script, --screenshot, then the Esc tap.
    std::stable_sort(config.events.begin(), config.events.end(), comes_before);
    config.gif_path = absolute(o.gif_path, here);
    if (!config.gif_path.empty()) {
        outputs.push_back({"--record", "cannot record to", config.gif_path});
    }
    config.input_recording_path = absolute(o.input_recording_path, here);
    if (!config.input_recording_path.empty()) {
        outputs.push_back(
            {"--record-input", "cannot record the input to", config.input_recording_path});
    }
    std::string script_path = o.script.empty() ? "" : absolute(o.script, here);
    // An empty answer means that nothing was refused. This stands before the cleanup below, so
    // that a refused command line removes no file.
    if (std::string refused = check_outputs(outputs, script_path); !refused.empty()) {
        return usage_error(name, refused);
    }
    for (const output_file& out : outputs) {
        remove_left_temporary_files(out.path, started);
    }
    config.input_recording_head = recording_head(name + shown_options(o), VGA3D_VERSION);

    // A build without the window runs headless without being asked.
    const bool headless = o.headless || !window_host_built();
    if (headless && o.script.empty() && !o.frames) {
        std::fprintf(stderr,
                     "%s: runs until it ends or is interrupted (Ctrl+C); --frames N ends it\n",
                     name);
    }
    install_signal_handlers(headless);
    std::unique_ptr<window> shown_in;
    if (headless) {
        shown_in = std::make_unique<headless_window>();
    } else {
        std::string error;
        shown_in = open_window(name, window_options{o.scale, o.fullscreen, o.aspect}, error);
        if (!shown_in) {
            std::fprintf(stderr, "%s: cannot open a window (%s); run it with --headless\n", name,
                         error.c_str());
            return bad_usage;
        }
    }
    // From here on a relative name is looked up in the program's folder; the paths in `config`
    // were made absolute above.
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot enter %s: %s\n", name, shown_path(dir).c_str(),
                     std::strerror(errno));
        return bad_usage;
    }
    // Both are moved from: the session owns them, and neither `config` nor `shown_in` may be used
    // below.
    auto front = std::make_unique<session>(std::move(config), std::move(shown_in));
    std::string error;
    if (!front->start(error)) {
        std::fprintf(stderr, "%s: %s\n", name, error.c_str());
        return bad_usage;
    }
    watch_output();
    pc::power_on(front.get());
    pc::append_file_folders(appended);
    // Headless, the period speed is the machine's own time: nobody watches
    // the pace, and every run reads the same clock.
    pc::speed speed = o.speed.value_or(pc::speed::period);
    // An explicit --speed period becomes own_time too when headless; another speed is kept as
    // given.
    pc::set_speed(headless && speed == pc::speed::period ? pc::speed::own_time : speed);
    int status = program.entry();
    quit_grace_off();
    flush_output();
    // Asked while the session still exists; reset() destroys it two lines on.
    bool complete = front->finish();
    end_output();
    front.reset();
    pc::power_on();
    // The program's own failure wins: a status of 3 stays 3, while 0 turns into 1 when the session
    // could not complete its work.
    if (status == 0 && !complete) {
        status = 1;
    }
    return status;
}

}  // namespace

// Each return of run_host passes through output_status, those of --help and of usage errors
// included, so the latter has the last word on the exit status.
int run_program(int argc, char** argv, const program_info& program) {
    return output_status(program.name, run_host(argc, argv, program));
}

}  // namespace host
