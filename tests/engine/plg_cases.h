/*
 * Builds two tables of small model files held as text, each with the status, message and stopping
 * line a load must give. triangle_file supplies a fixed file for the cases that vary only the
 * polygon line, and the record cases put longer files together from counted loops. A table is
 * built anew on each call and owns its strings. The expected line numbers are literals counted
 * from the text, so a line added to one of the helpers shifts the line for the cases that stop
 * after it.
 */
#pragma once
// PLG files the loader takes or refuses, with the loader's exact message and
// the line it stops at: the loader's tests load them, and the file
// checker's tests check that vga3d-plg names the same line.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct plg_case {
    const char* what;
    // A std::string, since some cases hold null bytes, which would end a plain C string early.
    std::string text;
    int16_t status;       // what load_plg_object returns
    std::string message;  // printed with the file name after it; "" for none
    int line;             // the physical line the load stops at; 0 when it loads
    // In the record cases, true means that the counts, the id and next_object_id must stay as they
    // were; false means that the failed load still uses up one id.
    bool header_refused;  // refused before the header was taken
};

// The file of a unit triangle, with polygon line poly_line.
inline std::string triangle_file(const std::string& poly_line) {
    return "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n" + poly_line + "\n";
}

// The format: blanks, comments, counts, fields and line ends.
inline std::vector<plg_case> plg_format_cases() {
    const std::string bad = "\nError with PLG file ";
    const std::string bad_count = "\nError with PLG file (number of vertices) ";
    const std::string cube_header = "  cube 8 6 ; eight corners, six faces\n";
    std::string cube_body;
    for (int i = 0; i < 8; ++i) {
        cube_body += std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " +
                     std::to_string(i >> 2) + "\n";
    }
    const char* faces[] = {"0 2 3 1", "4 5 7 6", "0 1 5 4", "2 6 7 3", "0 4 6 2", "1 3 7 5"};
    for (const char* f : faces) {
        cube_body += std::string("0x101F 4 ") + f + "\n";
    }
    return {
        {"header with blanks and a comment", cube_header + cube_body, 1, "", 0, false},
        {"only comments and blanks", "# nothing\n\n   ; here\n  \n", 0, bad, 4, true},
        {"empty file", "", 0, bad, 1, true},
        {"0 vertices and 0 polygons", "empty 0 0\n", 1, "", 0, false},
        {"vertex count 0", triangle_file("5 0 0 1 2"), 0, bad_count, 5, false},
        {"vertex count not a number", triangle_file("5 three 0 1 2"), 0, bad_count, 5, false},
        {"too few indices", triangle_file("5 3 0 1"), 0, bad, 5, false},
        {"no second token", triangle_file("5   "), 0, bad, 5, false},
        {"polygon line missing", "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n", 0, bad, 4, false},
        {"vertex line missing", "tri 3 1\n0 0 0\n1 0 0\n", 0, bad, 3, false},
        {"tab-only line is not skipped", "tri 3 1\n\t\n0 0 0\n1 0 0\n0 1 0\n5 3 0 1 2\n", 0, bad, 2,
         false},
        {"tab-only header", "\t\n", 0, bad, 1, true},
        {"header without counts", "tri\n", 0, bad, 1, true},
        {"vertex line with two numbers", "tri 3 1\n0 0\n1 0 0\n0 1 0\n5 3 0 1 2\n", 0, bad, 2,
         false},
        {"extra tokens after the indices", triangle_file("5 3 0 1 2 9 junk"), 1, "", 0, false},
        {"tabs inside tokens", triangle_file("5\t 3 0 1 2"), 1, "", 0, false},
        {"long object name", "a_name_of_far_more_than_thirty_one_characters_in_all 0 0\n", 1, "", 0,
         false},
        {"dos line ends", "tri 3 1\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n5 3 0 1 2\r\n", 1, "", 0, false},
        {"a vertex line whose blanks run past 79 characters",
         "tri 3 1\n0 0 0" + std::string(80, ' ') + "\n1 0 0\n0 1 0\n5 3 0 1 2\n", 1, "", 0, false},
        {"a comment past 79 characters, its rest a vertex line",
         "tri 3 1\n0 0 0\n#" + std::string(78, '-') + "1 0 0\n0 1 0\n5 3 0 1 2\n", 1, "", 0, false},
        {"a vertex line whose comment runs past 79 characters",
         "tri 3 1\n0 0 0 #" + std::string(78, '-') + "\n1 0 0\n0 1 0\n5 3 0 1 2\n", 0, bad, 2,
         false},
        {"null bytes without end", "tri 3 1\n" + std::string(100000, '\0'), 0, bad, 2, false},
        {"blank lines without end", "tri 3 1\n0 0 0\n" + std::string(100000, '\n'), 0, bad, 1003,
         false},
    };
}

// Files that do not fit the record: each is refused before anything of it
// is stored out of place.
inline std::vector<plg_case> plg_record_cases() {
    auto vertices = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += std::to_string(i) + " 0 1\n";
        }
        return s;
    };
    // The repeated line is valid by itself, which leaves the count of 17 as the only reason to
    // refuse the file.
    auto polys = [](int n, const std::string& line) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += line + "\n";
        }
        return s;
    };
    const std::string refused = "\nError with PLG file ";
    // The big numbers catch a check made after a cut to 16 bits: 65539 would pass as 3 points and
    // 65536 as index 0. With three vertices the valid indices are 0 to 2, so 3 is refused although
    // the record has a slot for it.
    return {
        {"25 vertices", "big 25 0\n" + vertices(25), 0, refused + "(more than 24 vertices) ", 1,
         true},
        {"huge vertex count", "big 99999999999999999999 0\n", 0,
         refused + "(more than 24 vertices) ", 1, true},
        {"17 polygons", "big 3 17\n" + vertices(3) + polys(17, "1 3 0 1 2"), 0,
         refused + "(more than 16 polygons) ", 1, true},
        {"negative vertex count", "neg -1 0\n", 0, refused + "(negative count) ", 1, true},
        {"negative polygon count", "neg 3 -2\n" + vertices(3), 0, refused + "(negative count) ", 1,
         true},
        {"5 indices", "five 5 1\n" + vertices(5) + "1 5 0 1 2 3 4\n", 0,
         refused + "(more than 4 vertices in a polygon) ", 7, false},
        {"65539 indices", "five 5 1\n" + vertices(5) + "1 65539 0 1 2\n", 0,
         refused + "(more than 4 vertices in a polygon) ", 7, false},
        {"negative point count", "neg 3 1\n" + vertices(3) + "1 -3 0 1 2\n", 0,
         refused + "(negative count) ", 5, false},
        {"index equal to the vertex count", "idx 3 1\n" + vertices(3) + "1 3 0 1 3\n", 0,
         refused + "(vertex index out of range) ", 5, false},
        {"index past the record", "idx 3 1\n" + vertices(3) + "1 3 0 1 24\n", 0,
         refused + "(vertex index out of range) ", 5, false},
        {"index 65536", "idx 3 1\n" + vertices(3) + "1 3 65536 1 2\n", 0,
         refused + "(vertex index out of range) ", 5, false},
        {"negative index", "idx 3 1\n" + vertices(3) + "1 3 0 -1 2\n", 0,
         refused + "(vertex index out of range) ", 5, false},
    };
}

}  // namespace test
