#pragma once
// The fuzzer's input as a file for the readers that take a file name: one
// file per process, unlinked as soon as it is made and named through
// /proc/self/fd, so that nothing is left behind however the process ends
// (a crash, a timeout, a fork of -fork=N killed).

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

class input_file {
  public:
    input_file() {
        // In memory where the system has it.
        std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = dir + "/vga3d_fuzz_XXXXXX";
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0 || ::unlink(pattern.c_str()) != 0) {
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }

    // The file now holds exactly these bytes; its name for the reader.
    const char* hold(const uint8_t* data, std::size_t size) {
        if (::ftruncate(fd_, 0) != 0) {
            std::abort();
        }
        std::size_t written = 0;
        while (written < size) {
            ssize_t n = ::pwrite(fd_, data + written, size - written, static_cast<off_t>(written));
            if (n <= 0) {
                std::abort();
            }
            written += static_cast<std::size_t>(n);
        }
        return path_.c_str();
    }

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace fuzz
