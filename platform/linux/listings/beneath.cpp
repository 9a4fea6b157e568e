// Opening and looking below a held directory.

#include "platform/linux/listings/beneath.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>

#include "platform/linux/listings/mounts.h"

namespace dos::host {

DirFd::~DirFd()
{
    if (fd_ >= 0) {
        close(fd_);
    }
}

namespace {

// Whether this kernel answers openat2 (Linux 5.6) and statx (4.11, the
// mount id 5.8); found at the first call. A filter that refuses calls it
// does not know answers ENOSYS, as an older kernel does, or EPERM.
enum Known { kUnknown, kYes, kNo };
std::atomic<int> has_openat2{kUnknown};
std::atomic<int> has_statx{kUnknown};

// Sets what was found out, once: a store at every call would move the
// variable's cache line between the cores that make the calls.
void learn(std::atomic<int>* known, int value)
{
    if (known->load(std::memory_order_relaxed) != value) {
        int err = errno;
        known->store(value, std::memory_order_relaxed);
        errno = err;
    }
}

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// True when `err`, the answer of a newer call, says that the call is not
// there or not allowed here (an older kernel, a seccomp filter that
// refuses calls it does not know, a flag this kernel does not know): the
// older calls do the work then, with the same guarantees.
bool refused(int err)
{
    return err == ENOSYS || err == EPERM || err == EOPNOTSUPP || err == EINVAL;
}

// One name in `at` (status `at_st`), not followed if it is a link, on the
// file system of `at` and not the point of another mount of it. The
// status of what was opened goes to `*st`.
int open_one(int at, const struct stat& at_st, const char* name, struct stat* st)
{
    if (name[0] == '\0' || (name[0] == '.' && (name[1] == '\0' || strcmp(name, "..") == 0))) {
        errno = EXDEV;  // never above or beside the way down
        return -1;
    }
    int fd = openat(at, name, kDirFlags);
    if (fd < 0) {
        return -1;
    }
    int err = 0;
    if (fstat(fd, st) != 0) {
        err = errno;
    } else if (st->st_dev != at_st.st_dev || is_mount_point(at_st, name)) {
        err = EXDEV;
    }
    if (err != 0) {
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// Name by name, for kernels without openat2.
int open_by_names(int at, const char* rel)
{
    struct stat st[2];  // of the directory the next name is looked up in, and of the next
    if (fstat(at, &st[0]) != 0) {
        return -1;
    }
    char name[256];
    int cur = at;
    for (const char* p = rel;;) {
        const char* slash = strchr(p, '/');
        size_t len = slash ? static_cast<size_t>(slash - p) : strlen(p);
        int fd = -1;
        if (len < sizeof name) {
            memcpy(name, p, len);
            name[len] = '\0';
            fd = open_one(cur, st[0], name, &st[1]);
            st[0] = st[1];
        } else {
            errno = ENAMETOOLONG;
        }
        int err = errno;
        if (cur != at) {
            close(cur);
        }
        if (fd < 0) {
            errno = err;
            return -1;
        }
        cur = fd;
        if (!slash) {
            return cur;
        }
        p = slash + 1;
    }
}

}  // namespace

int open_dir_beneath(int at, const char* rel)
{
    if (has_openat2.load(std::memory_order_relaxed) != kNo) {
        struct open_how how {};
        how.flags = kDirFlags;
        how.resolve =
            RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
        long fd = syscall(SYS_openat2, at, rel, &how, sizeof how);
        if (fd >= 0 || !refused(errno)) {
            learn(&has_openat2, kYes);
            return static_cast<int>(fd);
        }
        has_openat2.store(kNo, std::memory_order_relaxed);
    }
    return open_by_names(at, rel);
}

bool moved_errno(int err)
{
    return err == ENOENT || err == ENOTDIR || err == ELOOP || err == EXDEV;
}

bool stat_entry(int at, const char* name, bool follow, EntryStat* out)
{
    int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    if (has_statx.load(std::memory_order_relaxed) != kNo) {
        struct statx sx;
        unsigned mask = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_MTIME |
                        STATX_CTIME | STATX_MNT_ID;
        if (statx(at, name, flags, mask, &sx) == 0) {
            learn(&has_statx, kYes);
            struct stat& st = out->st;
            memset(&st, 0, sizeof st);
            st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
            st.st_ino = sx.stx_ino;
            st.st_mode = sx.stx_mode;
            st.st_nlink = sx.stx_nlink;
            st.st_uid = sx.stx_uid;
            st.st_gid = sx.stx_gid;
            st.st_size = static_cast<off_t>(sx.stx_size);
            st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
            st.st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
            st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
            out->mnt_id = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
            return true;
        }
        if (!refused(errno)) {
            learn(&has_statx, kYes);
            return false;
        }
        has_statx.store(kNo, std::memory_order_relaxed);
    }
    out->mnt_id = 0;
    return fstatat(at, name, &out->st, flags) == 0;
}

}  // namespace dos::host
