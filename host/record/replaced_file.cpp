#include "host/record/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/data_folder.h"

namespace host {
namespace {

// The temporary files being written, for remove_temporary_files_now: a
// slot's name is complete before it is marked in use.
struct temporary_slot {
    char name[PATH_MAX];
    volatile sig_atomic_t in_use;
};
temporary_slot temporary_slots[8];

int take_slot(const std::string& name) {
    if (name.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < 8; ++i) {
        temporary_slot& slot = temporary_slots[i];
        if (slot.in_use == 0) {
            std::memcpy(slot.name, name.c_str(), name.size() + 1);
            slot.in_use = 1;
            return i;
        }
    }
    return -1;
}

void free_slot(int& slot) {
    if (slot >= 0) {
        temporary_slots[slot].in_use = 0;
        slot = -1;
    }
}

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

void remove_temporary_files_now() {
    for (temporary_slot& slot : temporary_slots) {
        if (slot.in_use != 0) {
            unlink(slot.name);
            slot.in_use = 0;
        }
    }
}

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
    slot_ = take_slot(temporary_);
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
    free_slot(slot_);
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
    free_slot(slot_);
}

}  // namespace host
