#include "engine/plg_line.h"

namespace {

// The next character of the file as a text stream reads it: CR LF, and a CR
// at the very end, are one LF, as a DOS text file read as text ends its
// lines; any other CR is a character of the line.
int next_text_char(std::FILE* fp) {
    int c = std::getc(fp);
    if (c != '\r') {
        return c;
    }
    int after = std::getc(fp);
    if (after == '\n' || after == EOF) {
        return '\n';
    }
    std::ungetc(after, fp);
    return c;
}

// One read of at most plg_line_size - 1 characters into buffer, as fgets
// reads: it stops after a LF, which is then removed, or when the buffer is
// full, and the rest of a longer physical line is left for the next read,
// a line of its own. False at the end of the file or on a read error.
bool read_piece(char* buffer, std::FILE* fp) {
    constexpr int most = plg_line_size - 1;
    int length = 0;
    while (length < most) {
        int c = next_text_char(fp);
        if (c == '\n') {
            break;
        }
        if (c == EOF) {
            buffer[length] = '\0';
            return length > 0 && std::ferror(fp) == 0;
        }
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    return true;
}

}  // namespace

char* read_plg_line(char* string, int16_t max_length, std::FILE* fp) {
    char buffer[plg_line_size];
    int16_t room = max_length < plg_line_size ? max_length : plg_line_size;
    if (room < 1) {
        return nullptr;
    }
    for (int skipped = 0; skipped <= plg_max_skipped_lines; ++skipped) {
        if (!read_piece(buffer, fp)) {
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
