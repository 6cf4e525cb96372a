#include "engine/plg_line.h"

namespace {

// The next character of the file as a text stream reads it: CR LF, and a CR
// at the very end, are one LF, as a DOS text file read as text ends its
// lines; any other CR is a character of the line. Counts the lines.
int next_text_char(plg_line_reader& reader) {
    int c = std::getc(reader.file);
    if (c != '\r') {
        if (c != EOF) {
            reader.last_line = reader.next_line;
        }
        if (c == '\n') {
            ++reader.next_line;
        }
        return c;
    }
    reader.last_line = reader.next_line;
    int after = std::getc(reader.file);
    if (after == '\n' || after == EOF) {
        if (after == '\n') {
            ++reader.next_line;
        }
        return '\n';
    }
    std::ungetc(after, reader.file);
    return c;
}

// One read of at most plg_line_size - 1 characters into buffer, as fgets
// reads: it stops after a LF, which is then removed, or when the buffer is
// full, and the rest of a longer physical line is left for the next read,
// a line of its own. False at the end of the file or on a read error.
bool read_piece(char* buffer, plg_line_reader& reader) {
    constexpr int most = plg_line_size - 1;
    int length = 0;
    while (length < most) {
        int c = next_text_char(reader);
        if (c == '\n') {
            break;
        }
        if (c == EOF) {
            buffer[length] = '\0';
            return length > 0 && std::ferror(reader.file) == 0;
        }
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    return true;
}

char* read_logical_line(char* string, int16_t room, plg_line_reader& reader) {
    char buffer[plg_line_size];
    for (int skipped = 0; skipped <= plg_max_skipped_lines; ++skipped) {
        const int32_t starts_on = reader.next_line;
        if (!read_piece(buffer, reader)) {
            reader.stop = std::ferror(reader.file) != 0 ? plg_line_stop::read_error
                                                        : plg_line_stop::end_of_file;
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
            reader.line = starts_on;
            return string;
        }
    }
    reader.stop = plg_line_stop::too_many_empty;
    return nullptr;
}

}  // namespace

char* read_plg_line(char* string, int16_t max_length, std::FILE* fp) {
    int16_t room = max_length < plg_line_size ? max_length : plg_line_size;
    if (room < 1) {
        return nullptr;
    }
    plg_line_reader reader{fp};
    return read_logical_line(string, room, reader);
}

char* read_numbered_plg_line(plg_line_reader* reader, char* string) {
    return read_logical_line(string, plg_line_size, *reader);
}
