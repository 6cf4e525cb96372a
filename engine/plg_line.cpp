#include "engine/plg_line.h"

namespace {

enum class physical { line, end, too_long };

// One physical line into buffer (plg_line_size bytes), its line ending
// removed: LF, or CR LF as a DOS text file read as text ends its lines (the
// CR is part of the line ending, not of the line). A line of more
// characters than the buffer holds is not read further.
physical read_physical_line(char* buffer, std::FILE* fp) {
    constexpr int most = plg_line_size - 1;
    int length = 0;
    bool held_cr = false;  // a CR that ends the line if LF or the end follows
    int c = 0;
    while ((c = std::getc(fp)) != EOF && c != '\n') {
        if (held_cr) {
            if (length == most) {
                return physical::too_long;
            }
            buffer[length++] = '\r';
            held_cr = false;
        }
        if (c == '\r') {
            held_cr = true;
            continue;
        }
        if (length == most) {
            return physical::too_long;
        }
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    if (c == EOF && (std::ferror(fp) != 0 || (length == 0 && !held_cr))) {
        return physical::end;
    }
    return physical::line;
}

}  // namespace

char* read_plg_line(char* string, int16_t max_length, std::FILE* fp) {
    char buffer[plg_line_size];
    int16_t room = max_length < plg_line_size ? max_length : plg_line_size;
    if (room < 1) {
        return nullptr;
    }
    for (int skipped = 0; skipped <= plg_max_skipped_lines; ++skipped) {
        if (read_physical_line(buffer, fp) != physical::line) {
            return nullptr;
        }
        const char* from = buffer;
        while (*from == ' ') {
            ++from;
        }
        int16_t copied = 0;
        while (copied < room - 1 && from[copied] != '\0' && from[copied] != '#' &&
               from[copied] != ';') {
            string[copied] = from[copied];
            ++copied;
        }
        string[copied] = '\0';
        if (copied > 0) {
            return string;
        }
    }
    return nullptr;
}
