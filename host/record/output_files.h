#pragma once
// The files one run writes for the user, checked before the program starts:
// each can be written (a regular file or none yet, in a folder that exists
// and takes files, a symbolic link followed to where it points), and no two
// of them, nor one of them and the script read, are one file, so that no
// output is lost to another. run_program calls it once the options and the
// script are read.

#include <string>
#include <vector>

namespace host {

// One file to be written, as the run names it.
struct output_file {
    std::string named_by;  // "--record", "--screenshot 5:a.png", "the script's screenshot at 40"
    std::string refused;   // the message's start when it cannot be written: "cannot record to"
    std::string path;      // absolute
};

// Empty when every output can be written and none is another's file (or
// `script`'s, when that is not empty); else the message that says why not,
// naming the options.
std::string check_outputs(const std::vector<output_file>& outputs, const std::string& script);

}  // namespace host
