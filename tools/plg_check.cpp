// vga3d-plg check FILE...: reads each PLG model as load_plg_object reads it
// (the same line reading and the same field steps, engine/plg_reading.h)
// and says, with line numbers, what the loader would stop at and what does
// not fit an object: more than 24 vertices, 16 polygons or 4 vertices in a
// polygon, or an index that names no vertex. Where the loader stops at the
// first of these, the check goes on through the file to find the others.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/plg_line.h"
#include "engine/plg_reading.h"
#include "host/terminal/outside_text.h"

namespace {

// Each named file is opened by check and walked once by a file_check, from the header through the
// vertex and polygon lines, with one numbered reader. What is wrong goes through problem, which
// prints it and remembers the first, and finish turns that into the closing line and the exit
// status. The header's counts drive the loops, so an unreadable or negative count ends the check,
// while one over the limit does not. Findings go to standard output, files that cannot be opened
// to standard error.
constexpr int loads = 0;
constexpr int refused = 1;
constexpr int bad_usage = 2;

constexpr const char* usage_text =
    "Usage: vga3d-plg check FILE...\n"
    "Reads each PLG model file as vga3d's loader (load_plg_object) reads it and\n"
    "says, line by line, what the loader would stop at and what does not fit an\n"
    "object: more than 24 vertices, 16 polygons or 4 vertices in a polygon, or a\n"
    "vertex index that names no vertex. The loader stops at the first; the check\n"
    "goes on to find the others, and ends with the line the loader stops at and\n"
    "its message, or with what the file holds.\n"
    "\n"
    "Exit status: 0 when every file loads, 1 when one would not, 2 for a bad\n"
    "argument or a file that cannot be read.\n"
    "\n"
    "  --help     show this help\n"
    "  --version  show the version\n";

// One file's check: what it found and where the loader stops.
class file_check {
  public:
    // Takes an open stream and does not close it; check does so after run. One object serves one
    // file, as the reader and the problem count are not reset.
    file_check(std::FILE* file, std::string shown) : reader_{file}, shown_(std::move(shown)) {}

    // Reads the whole file; the exit status for it.
    int run() {
        char line[plg_line_size];
        if (!next_line(line, "before its header: it holds only blank lines and comments")) {
            return finish();
        }
        plg_header header;
        plg_failure failure = read_plg_header(line, &header);
        if (failure == plg_failure::bad_file || failure == plg_failure::negative_count) {
            problem(failure, failure == plg_failure::bad_file
                                 ? "the header needs a name and two counts, the vertices "
                                   "and the polygons"
                                 : "a negative count in the header: " + counts(header));
            return finish();
        }
        // Recorded without returning: with 30 vertices all 30 lines are still read, so that the
        // polygon lines are looked for in the right place. When both counts are too high, the
        // closing line names the vertices, tested first.
        if (header.vertices > max_object_vertices) {
            problem(plg_failure::too_many_vertices, std::to_string(header.vertices) +
                                                        " vertices, more than the 24 an object "
                                                        "holds");
        }
        if (header.polygons > max_object_polys) {
            problem(
                plg_failure::too_many_polygons,
                std::to_string(header.polygons) + " polygons, more than the 16 an object holds");
        }
        for (long i = 0; i < header.vertices; ++i) {
            // Worded beforehand in case no line comes: with 8 vertices and a file that ends after
            // three, i is 3 and the text says after 3 of its 8 vertex lines.
            if (!next_line(line, "after " + std::to_string(i) + " of its " +
                                     std::to_string(header.vertices) + " vertex lines")) {
                return finish();
            }
            point_3d vertex{};
            if (read_plg_vertex(line, 1.0f, &vertex) != plg_failure::none) {
                problem(plg_failure::bad_file,
                        "vertex " + std::to_string(i) + " needs three numbers, x y z");
            }
        }
        for (long k = 0; k < header.polygons; ++k) {
            if (!next_line(line, "after " + std::to_string(k) + " of its " +
                                     std::to_string(header.polygons) + " polygon lines")) {
                return finish();
            }
            check_polygon(line, k, header.vertices);
        }
        if (problems_ == 0) {
            summary_ = std::to_string(header.vertices) + " vertices and " +
                       std::to_string(header.polygons) + " polygons";
        }
        // Asks the reader directly, since next_line would make the end of the file a problem. A
        // line found here gives a note through say, which is not counted, so the file still loads.
        if (read_numbered_plg_line(&reader_, line) != nullptr) {
            say(reader_.line,
                "note: the loader reads nothing after the last polygon, from "
                "here on");
        }
        return finish();
    }

  private:
    // The next line, or false after saying where and why there is none.
    bool next_line(char* line, const std::string& where) {
        if (read_numbered_plg_line(&reader_, line) != nullptr) {
            return true;
        }
        // There is no new line to name, so the last one reached serves, or 1 when there was none,
        // as in an empty file.
        int at = reader_.last_line > 0 ? reader_.last_line : 1;
        switch (reader_.stop) {
            case plg_line_stop::too_many_empty:
                problem(plg_failure::bad_file, at,
                        "more than " + std::to_string(plg_max_skipped_lines) +
                            " empty lines in a row (blanks, comments or null bytes) " + where +
                            ": the loader reads no further");
                break;
            case plg_line_stop::read_error:
                problem(plg_failure::bad_file, at,
                        std::string("the file cannot be read further: ") + std::strerror(errno));
                break;
            default:
                problem(plg_failure::bad_file, at,
                        reader_.last_line == 0 ? "the file is empty" : "the file ends " + where);
                break;
        }
        return false;
    }

    // The first three cases return, since without a usable count the indices cannot be judged. The
    // tests after them do not exclude each other, so one polygon can give several problems.
    void check_polygon(const char* line, long k, long vertices) {
        plg_polygon p;
        plg_failure failure = read_plg_polygon(line, vertices, &p);
        const std::string name = "polygon " + std::to_string(k);
        // A bad_file with points above 0 goes on instead, to be reported below by the indices
        // read, such as 2 of its 4.
        if (failure == plg_failure::bad_file && p.points == 0) {
            problem(failure, name + " needs a colour, a vertex count and its vertex indices");
            return;
        }
        if (failure == plg_failure::bad_point_count) {
            problem(failure, name + ": its vertex count is 0 or no number");
            return;
        }
        if (failure == plg_failure::negative_count) {
            problem(failure, name + ": a negative vertex count, " + std::to_string(p.points));
            return;
        }
        if (p.points > max_poly_points) {
            problem(plg_failure::too_many_points, name + ": " + std::to_string(p.points) +
                                                      " vertices, more than the 4 a polygon holds");
        }
        // A negative first_bad means that no index was bad. With 8 vertices, index 8 is reported
        // as none of 0 to 7; with no vertices that range would read 0 to -1, hence the other
        // wording.
        if (p.first_bad >= 0) {
            problem(plg_failure::bad_index,
                    name + ": vertex " + std::to_string(p.bad_value) +
                        (vertices > 0 ? " is none of the object's vertices 0 to " +
                                            std::to_string(vertices - 1)
                                      : " is none: the object has no vertices"));
        }
        if (p.indices_read < p.points) {
            problem(plg_failure::bad_file, name + ": " + std::to_string(p.indices_read) +
                                               " of its " + std::to_string(p.points) +
                                               " vertex indices");
        }
    }

    static std::string counts(const plg_header& h) {
        return std::to_string(h.vertices) + " vertices, " + std::to_string(h.polygons) +
               " polygons";
    }

    void say(int line, const std::string& text) const {
        std::printf("%s:%d: %s\n", shown_.c_str(), line, text.c_str());
    }

    void problem(plg_failure failure, const std::string& text) {
        problem(failure, reader_.line, text);
    }

    // The first problem is where the loader stops.
    void problem(plg_failure failure, int line, const std::string& text) {
        say(line, text);
        // Later problems are printed and counted but leave stop_ and stop_line_ alone, so the
        // order of the tests in run and check_polygon decides which failure the closing line
        // names.
        if (problems_++ == 0) {
            stop_ = failure;
            stop_line_ = line;
        }
    }

    int finish() const {
        if (problems_ == 0) {
            std::printf("%s: loads: %s\n", shown_.c_str(), summary_.c_str());
            return loads;
        }
        // The message is fitted to one line: leading newlines go, and the file name takes the
        // place of %s. Each message passed here must contain a %s, as replace throws when find
        // gives npos.
        std::string message = plg_failure_message(stop_);
        message.erase(0, message.find_first_not_of('\n'));
        message.replace(message.find("%s"), 2, shown_);
        say(stop_line_, "the loader stops here: \"" + message + "\"");
        return refused;
    }

    plg_line_reader reader_;
    std::string shown_;
    int problems_ = 0;
    plg_failure stop_ = plg_failure::none;
    int stop_line_ = 0;
    // Set when the whole object was read without a problem, the one case in which finish prints
    // it.
    std::string summary_;
};

int check(const char* path) {
    const std::string shown = host::shown_path(path);
    struct stat s {};
    // Opening a folder can succeed on Linux, and the failed read would then be reported as a fault
    // in a model, so it is refused here.
    if (stat(path, &s) == 0 && S_ISDIR(s.st_mode)) {
        std::fprintf(stderr, "vga3d-plg: %s is a folder, not a PLG file\n", shown.c_str());
        return bad_usage;
    }
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "vga3d-plg: cannot read %s: %s\n", shown.c_str(),
                     std::strerror(errno));
        return bad_usage;
    }
    int status = file_check(file, shown).run();
    std::fclose(file);
    return status;
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "vga3d-plg: %s\nTry 'vga3d-plg --help' for more.\n", message.c_str());
    return bad_usage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("vga3d-plg (vga3d) %s\n", VGA3D_VERSION);
        return 0;
    }
    if (args.empty()) {
        return usage_error("expects a command: check FILE...");
    }
    if (args[0] != "check") {
        return usage_error("unknown command " + host::quoted(args[0]) + "; the command is check");
    }
    if (args.size() == 1) {
        return usage_error("check expects one or more PLG files");
    }
    int status = loads;
    for (std::size_t i = 1; i < args.size(); ++i) {
        int one = check(args[i].c_str());
        // The highest status wins, which relies on loads, refused and bad_usage rising from 0 to
        // 2: files giving 1, 2 and 0 end as 2. The loop does not stop early, so files after a bad
        // one are checked too.
        status = one > status ? one : status;
    }
    return status;
}
