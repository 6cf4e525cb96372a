#include "host/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/data_folder.h"

namespace host {
namespace {

std::string directory_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a symbolic link at `path` leads, so that the file it names is the
// one replaced, not the link; the path itself otherwise.
std::string followed(const std::string& path) {
    struct stat s {};
    if (lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) {
        return path;
    }
    return real_path(path);
}

// New files get the mode any other program gives them (0666 less the
// umask); a replaced one keeps its own.
mode_t mode_for(const std::string& target) {
    struct stat s {};
    if (stat(target.c_str(), &s) == 0) {
        return s.st_mode & 07777;
    }
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool regular_target(const std::string& path, std::string& why) {
    struct stat s {};
    if (stat(path.c_str(), &s) != 0 || S_ISREG(s.st_mode)) {
        return true;
    }
    why = S_ISDIR(s.st_mode) ? "it is a directory"
                             : "it is not a regular file (a device, a FIFO or a socket)";
    return false;
}

replaced_file::~replaced_file() {
    discard();
}

bool replaced_file::begin(const std::string& target, std::string& error) {
    discard();
    target_ = followed(target);
    if (std::string why; !regular_target(target_, why)) {
        error = why;
        return false;
    }
    std::string pattern = directory_of(target_) + "/." + name_of(target_) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    temporary_ = name.data();
    if (fchmod(fd_, mode_for(target_)) != 0) {
        error = std::strerror(errno);
        discard();
        return false;
    }
    return true;
}

bool replaced_file::commit(std::string& error, existing_file existing) {
    if (fd_ < 0) {
        error = "nothing was written";
        return false;
    }
    int failure = fsync(fd_) == 0 ? 0 : errno;
    if (close(fd_) != 0 && failure == 0) {
        failure = errno;
    }
    fd_ = -1;
    if (failure == 0 && !place(existing)) {
        failure = errno;
    }
    if (failure != 0) {
        error = std::strerror(failure);
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

bool replaced_file::place(existing_file existing) {
    if (existing == existing_file::replace) {
        return rename(temporary_.c_str(), target_.c_str()) == 0;
    }
    // A hard link fails where a file is already there, so that none is
    // replaced even when one appears meanwhile; where the file system has
    // no hard links, a rename once no file is there.
    if (link(temporary_.c_str(), target_.c_str()) == 0) {
        unlink(temporary_.c_str());
        return true;
    }
    struct stat s {};
    if (errno == EEXIST || lstat(target_.c_str(), &s) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(temporary_.c_str(), target_.c_str()) == 0;
}

void replaced_file::discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace host
