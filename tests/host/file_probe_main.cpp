// A program that says where it found each of its files: it opens a.txt,
// b.txt and missing.txt as the library's loaders do and prints the first
// line of each (its build's data folder holds a.txt and b.txt, each saying
// "build"), then writes written.txt, which goes into the current directory.
#include <cstdio>
#include <cstring>

#include "host/program.h"
#include "platform/files.h"

namespace {

int file_probe() {
    for (const char* name : {"a.txt", "b.txt", "missing.txt"}) {
        char line[64] = "none";
        if (std::FILE* file = open_file(name, "r")) {
            if (std::fgets(line, sizeof line, file) == nullptr) {
                std::strcpy(line, "empty");
            }
            line[std::strcspn(line, "\n")] = '\0';
            std::fclose(file);
        }
        std::printf("%s: %s\n", name, line);
    }
    if (std::FILE* file = open_file("written.txt", "w")) {
        std::fputs("written\n", file);
        std::fclose(file);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv, {"file_probe", file_probe, "", {"a.txt", "b.txt"}});
}
