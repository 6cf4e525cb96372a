#pragma once
// Files the host writes for the user (screenshots, recordings) are written
// to a temporary file beside their target and renamed over it only once
// complete, so that a write that fails (a full disk, a limit) or a run that
// records nothing leaves the user's path as it was: an existing file is
// replaced only by a complete new one, and nothing but the temporary file
// is ever removed. Only regular files are written; a device, a FIFO or a
// socket at the target is refused and never touched.

#include <ctime>
#include <string>

namespace host {

// Removes every temporary file not yet committed or discarded; safe in a
// signal handler, for a process that ends of a signal.
void remove_temporary_files_now();

// The file that writing `path` reaches: a symbolic link there (or a chain
// of them) is followed to where it points, whether or not a file is there
// yet, and the folder is named without links, so that two names of one
// file give the same. False, with `why`, for a loop of links or a name
// longer than the system opens.
bool target_of(const std::string& path, std::string& target, std::string& why);

// Whether `path` may be written as above: nothing there yet, or a regular
// file. Else false, with `why` saying what is there.
bool regular_target(const std::string& path, std::string& why);

// Removes the temporary files that runs ended while writing `path` left
// beside its target (a run killed by SIGKILL, or on a machine that lost
// power): only hidden files of this host's naming for that target, regular
// files of this user last written before `started` (when this process
// began) and held by no run still writing. Called by run_program for each
// of its outputs before the run.
void remove_left_temporary_files(const std::string& path, const timespec& started);

// Whether two targets (as target_of gives them) are one file: the same
// name, or two names of one file that is there.
bool same_target(const std::string& a, const std::string& b);

// Whether an existing file at the target is replaced or kept (the write
// then fails).
enum class existing_file { replace, keep };

// One file being written in place of its target: begun, written through
// fd(), then committed, or else removed.
class replaced_file {
  public:
    replaced_file() = default;
    // A file never committed is removed.
    ~replaced_file();
    replaced_file(const replaced_file&) = delete;
    replaced_file& operator=(const replaced_file&) = delete;

    // Makes the temporary file beside `target` (a symbolic link is followed
    // to where it points, as target_of does). False, with the reason in
    // `error`, when the target is no regular file or the file cannot be
    // made.
    bool begin(const std::string& target, std::string& error);
    // The temporary file's descriptor, open for writing; the file keeps it.
    int fd() const { return fd_; }
    // Once everything is written and any other descriptor of it closed: the
    // data on disk, the file in place of the target. False, with the reason,
    // when any of it failed; the temporary file is then removed.
    bool commit(std::string& error, existing_file existing = existing_file::replace);
    // The temporary file removed; the target untouched.
    void discard();

  private:
    bool place(existing_file existing);

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    int slot_ = -1;  // where a signal handler finds the temporary file
};

}  // namespace host
