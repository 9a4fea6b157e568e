// Looking below a held directory. Every directory below a drive's root is
// opened relative to a descriptor held for a directory above it, by names
// that never pass through a symbolic link and never cross onto another
// mount, so that no rename during a walk can lead it outside the drive: a
// directory moved or replaced since the walk found it cannot be opened.
// Entries are looked at by one name in their directory's descriptor.
#pragma once

#include <stdint.h>
#include <sys/stat.h>

#include <memory>

namespace dos::host {

// A directory's descriptor, closed when the last holder lets it go.
class DirFd {
  public:
    explicit DirFd(int fd) : fd_(fd) {}
    ~DirFd();
    DirFd(const DirFd&) = delete;
    DirFd& operator=(const DirFd&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};
using DirRef = std::shared_ptr<const DirFd>;

// Opens the directory `rel` below the directory open as `at`: one name, or
// names joined by '/', none of them "." or "..". openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV where the kernel
// has it, else one openat with O_NOFOLLOW | O_DIRECTORY per name, each
// checked to be on the file system of `at`. The descriptor, or -1 with
// errno: ELOOP for a symbolic link, EXDEV for another mount, ENOTDIR and
// ENOENT for what is no directory or gone.
int open_dir_beneath(int at, const char* rel);

// True when errno `err` of open_dir_beneath (a symbolic link, a mount, a
// name missing or no directory) tells that a directory was moved or
// replaced since it was found, as opposed to one that may not be read.
bool moved_errno(int err);

// The status of an entry, with the mount it is on.
struct EntryStat {
    struct stat st;
    uint64_t mnt_id;  // 0 where the kernel does not tell
};

// The status of `name` in the directory open as `at` (AT_FDCWD and a whole
// path for a drive's root), following a last symbolic link with `follow`.
// False with errno when it cannot be had.
bool stat_entry(int at, const char* name, bool follow, EntryStat* out);

}  // namespace dos::host
