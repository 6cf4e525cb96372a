#pragma once
// The script of a run's input, written as the run goes: a head line, then one
// line for each event given to the program (a long text typed, several).
// Lines leave for the file whole, at least once a second and at the end, so
// a run that dies keeps all but its last moment; a write that fails midway
// (a full disk) takes back the part of a line it wrote, so the file holds
// whole lines only.

#include <cstdint>
#include <string>

#include "host/script/script.h"

namespace host {

// One recorded script, open from open to close.
class input_recorder {
  public:
    input_recorder() = default;
    input_recorder(const input_recorder&) = delete;
    input_recorder& operator=(const input_recorder&) = delete;
    ~input_recorder();

    // Creates (or empties) the file and writes `head` as its first, comment
    // line. False, with the reason in `error`, when it cannot.
    bool open(const std::string& path, const std::string& head, std::string& error);
    // The event's line.
    void add(const script_event& e);
    // A comment line, "# " and `text`.
    void add_comment(const std::string& text);
    // Writes what waits when `now_ns` is flush_interval_ns or more after the
    // last write.
    void flush_if_due(uint64_t now_ns);
    // Writes what waits and closes the file; false, with the reason, when
    // anything could not be written.
    bool close(std::string& error);

    // How long lines may wait before they are written.
    static constexpr uint64_t flush_interval_ns = 500'000'000;

  private:
    bool write_waiting();

    int fd_ = -1;
    std::string waiting_;
    uint64_t last_flush_ns_ = 0;
    uint64_t written_ = 0;  // the bytes of whole lines in the file
    int write_error_ = 0;
};

}  // namespace host
