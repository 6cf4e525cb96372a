#include "engine/plg_line.h"

#include <cstring>

char* read_plg_line(char* string, int16_t max_length, std::FILE* fp) {
    char buffer[plg_line_size];
    int16_t room = max_length < plg_line_size ? max_length : plg_line_size;
    if (room < 1) {
        return nullptr;
    }
    for (;;) {
        if (std::fgets(buffer, plg_line_size, fp) == nullptr) {
            return nullptr;
        }
        size_t length = std::strlen(buffer);
        if (length > 0 && buffer[length - 1] == '\n') {
            buffer[--length] = '\0';
        }
        // A DOS text file read as text ends its lines with CR LF; the CR is
        // part of the line ending, not of the line.
        if (length > 0 && buffer[length - 1] == '\r') {
            buffer[--length] = '\0';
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
}
