/*
 * Collects script lines in memory and appends them to the open file in batches. add and
 * add_comment only extend the waiting text; open, flush_if_due and close hand it to write_waiting,
 * which does the writing. The first failed write is remembered, and from then on waiting text is
 * dropped instead of written.
 */
#include "host/record/input_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/script/script_writer.h"
#include "host/terminal/outside_text.h"

namespace host {

input_recorder::~input_recorder() {
    std::string error;
    close(error);
}

bool input_recorder::open(const std::string& path, const std::string& head, std::string& error) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error = "cannot write " + shown_path(path) + ": " + std::strerror(errno);
        return false;
    }
    add_comment(head);
    if (!write_waiting()) {
        error = "cannot write " + shown_path(path) + ": " + std::strerror(write_error_);
        return false;
    }
    return true;
}

void input_recorder::add(const script_event& e) {
    waiting_ += script_lines(e);
}

void input_recorder::add_comment(const std::string& text) {
    waiting_ += "# " + text + "\n";
}

// The time moves on even when nothing waits. last_flush_ns_ starts at 0, so a clock already past
// the interval makes the first call write at once.
void input_recorder::flush_if_due(uint64_t now_ns) {
    if (now_ns - last_flush_ns_ >= flush_interval_ns) {
        last_flush_ns_ = now_ns;
        write_waiting();
    }
}

bool input_recorder::write_waiting() {
    std::size_t done = 0;
    while (fd_ >= 0 && write_error_ == 0 && done < waiting_.size()) {
        ssize_t n = ::write(fd_, waiting_.data() + done, waiting_.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            write_error_ = n < 0 ? errno : EIO;
            // The part of a line that went (up to a full disk) is taken
            // back: the file holds whole lines only, which replay.
            std::size_t end = done == 0 ? std::string::npos : waiting_.rfind('\n', done - 1);
            // Say the waiting lines take 3, 3 and 7 bytes and 10 went: the last newline among
            // those is at 5, so whole is 6 and the file is cut to written_ + 6.
            std::size_t whole = end == std::string::npos ? 0 : end + 1;
            if (whole < done && ftruncate(fd_, static_cast<off_t>(written_ + whole)) == 0) {
                done = whole;
            }
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    written_ += done;
    waiting_.clear();
    return write_error_ == 0;
}

bool input_recorder::close(std::string& error) {
    if (fd_ < 0) {
        return true;
    }
    bool ok = write_waiting();
    // A failed close counts only when the writes went well, so the earliest reason is the one
    // reported.
    if (::close(fd_) != 0 && ok) {
        ok = false;
        write_error_ = errno;
    }
    fd_ = -1;
    if (!ok) {
        error = std::strerror(write_error_);
    }
    return ok;
}

}  // namespace host
