#include "host/record/replaced_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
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
    // A process that exits while writing (exit() from anywhere) removes
    // them too.
    static const bool at_exit = std::atexit(remove_temporary_files_now) == 0;
    (void)at_exit;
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

// The temporary file's name beside `target`: hidden, the target's name and
// six letters or digits that make it unique ("XXXXXX" for mkstemp).
std::string temporary_name(const std::string& target, std::string_view unique) {
    return "." + name_of(target) + "." + std::string(unique);
}

// Whether `name` is one temporary_name gave for `target`.
bool temporary_of(const std::string& name, const std::string& target) {
    std::string start = temporary_name(target, "");
    if (name.size() != start.size() + 6 || !name.starts_with(start)) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// As many links as the system follows in one path.
constexpr int most_links = 40;

constexpr const char* link_loop = "it is a loop of symbolic links";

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

bool target_of(const std::string& path, std::string& target, std::string& why) {
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat s {};
        if (lstat(at.c_str(), &s) != 0) {
            if (errno == ENAMETOOLONG) {
                why = "the name is longer than the system takes";
                return false;
            }
            if (errno == ELOOP) {
                why = link_loop;
                return false;
            }
            break;  // nothing there yet, or no folder for it: the write says
        }
        if (!S_ISLNK(s.st_mode)) {
            break;
        }
        if (links == most_links) {
            why = link_loop;
            return false;
        }
        std::vector<char> to(PATH_MAX + 1);
        ssize_t length = readlink(at.c_str(), to.data(), PATH_MAX);
        if (length < 0) {
            break;
        }
        std::string next(to.data(), static_cast<std::size_t>(length));
        at = next.starts_with('/') ? next : directory_of(at) + "/" + next;
    }
    std::string name = name_of(at);
    if (name.empty() || name == "." || name == "..") {
        target = real_path(at);
    } else {
        std::string dir = real_path(directory_of(at));
        target = (dir == "/" ? "" : dir) + "/" + name;
    }
    return true;
}

void remove_left_temporary_files(const std::string& path, const timespec& started) {
    std::string target;
    if (std::string why; !target_of(path, target, why)) {
        return;
    }
    DIR* dir = opendir(directory_of(target).c_str());
    if (dir == nullptr) {
        return;
    }
    int dir_fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (!temporary_of(entry->d_name, target)) {
            continue;
        }
        int fd = openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat s {};
        bool older = fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == geteuid() &&
                     (s.st_mtim.tv_sec < started.tv_sec ||
                      (s.st_mtim.tv_sec == started.tv_sec && s.st_mtim.tv_nsec < started.tv_nsec));
        // A run still writing holds its file locked.
        if (older && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dir_fd, entry->d_name, 0);
        }
        close(fd);
    }
    closedir(dir);
}

bool same_target(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return a == b || (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
                      first.st_dev == second.st_dev && first.st_ino == second.st_ino);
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
    if (!target_of(target, target_, error) || !regular_target(target_, error)) {
        return false;
    }
    std::string pattern = directory_of(target_) + "/" + temporary_name(target_, "XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Held while it is written, so that another run's start-up never takes
    // it for one left behind.
    flock(fd_, LOCK_EX | LOCK_NB);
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
