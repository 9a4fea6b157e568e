// Attribute bytes of host files.

#include "platform/linux/entry_rules/dos_attr.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "platform/dos.h"
#include "platform/linux/packing/le.h"

namespace dos::host {

// Bits a stored attribute may give; directory comes from the file type and
// a volume label is never a host file.
constexpr uint8_t kStoredBits = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;

// The text form: "0x" and hex digits, nothing else.
static bool parse_hex_text(const unsigned char* value, size_t size, uint32_t* attrib)
{
    if (size < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
        return false;
    }
    uint64_t v = 0;
    for (size_t i = 2; i < size; i++) {
        unsigned char c = value[i];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
            digit = (c | 0x20) - 'a' + 10;
        } else {
            return false;
        }
        v = v << 4 | digit;
        if (v > 0xFFFFFFFFu) {
            return false;
        }
    }
    *attrib = static_cast<uint32_t>(v);
    return true;
}

bool parse_dosattrib(const unsigned char* value, size_t size, uint32_t* attrib)
{
    const unsigned char* nul = static_cast<const unsigned char*>(memchr(value, 0, size));
    size_t text_size = nul ? static_cast<size_t>(nul - value) : size;
    size_t version_off =
        (text_size + 2) & ~static_cast<size_t>(1);  // next even offset after the NUL
    if (!nul || version_off >= size) {
        return parse_hex_text(value, text_size, attrib);
    }
    // Samba's binary form: version and level (equal), padding to 4, then
    // the structure of that version.
    if (version_off + 4 > size) {
        return false;
    }
    unsigned version = value[version_off] | value[version_off + 1] << 8;
    unsigned level = value[version_off + 2] | value[version_off + 3] << 8;
    size_t info = (version_off + 4 + 3) & ~static_cast<size_t>(3);
    if (version != level || version < 1 || version > 5) {
        return false;
    }
    size_t attrib_off = info + (version == 1 ? 0 : 4);
    if (attrib_off + 4 > size) {
        return false;
    }
    if (version >= 3 && !(le::le32(value + info) & 0x1)) {
        return false;  // valid_flags says the attribute was never stored
    }
    *attrib = le::le32(value + attrib_off);
    return true;
}

// True when errno `err` of a read of a stored attribute says that the
// attribute may be there but may not be read.
static bool refused(int err)
{
    return err == EACCES || err == EPERM;
}

// The attribute byte of a file on a vfat or msdos mount, asked of the
// file system; false when it does not answer, with `*unread` set when it
// may not be asked.
static bool fat_attributes(const EntryAt& at, uint32_t* attrib, int* unread)
{
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (at.follow ? 0 : O_NOFOLLOW);
    int fd = openat(at.dir_fd, at.name, flags);
    if (fd < 0) {
        *unread = refused(errno) ? errno : 0;
        return false;
    }
    bool ok = ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, attrib) == 0;
    close(fd);
    return ok;
}

namespace {

// How this kernel lets an attribute be read by directory and name:
// getxattrat (Linux 6.13), else a path through the directory's entry in
// /proc/self/fd, else the entry opened by its name. Found at the first read.
enum XattrWay { kWayUnknown, kWayAt, kWayProc, kWayOpen };
std::atomic<int> xattr_way{kWayUnknown};

// The kernel's argument block of getxattrat.
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

#if defined(SYS_getxattrat)
constexpr long kGetxattrat = SYS_getxattrat;
#elif defined(__alpha__) || defined(__mips__)
constexpr long kGetxattrat = -1;  // numbered apart there: not tried (ENOSYS)
#else
constexpr long kGetxattrat = 464;  // the number the other architectures share
#endif
constexpr char kDosAttrib[] = "user.DOSATTRIB";

}  // namespace

// Reads user.DOSATTRIB of the entry; the value's size, or -1.
static ssize_t read_dosattrib(const EntryAt& at, unsigned char* value, size_t size)
{
    int way = xattr_way.load(std::memory_order_relaxed);
    if (way == kWayUnknown || way == kWayAt) {
        XattrArgs args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
        long n = syscall(kGetxattrat, at.dir_fd, at.name, at.follow ? 0 : AT_SYMLINK_NOFOLLOW,
                         kDosAttrib, &args, sizeof args);
        if (way == kWayAt) {
            return n;
        }
        bool refused = errno == ENOSYS || errno == EPERM || errno == EOPNOTSUPP || errno == EINVAL;
        if (n >= 0 || !refused) {
            // Stored once: a store at every read would move the variable's
            // cache line between the cores reading.
            int err = errno;
            xattr_way.store(kWayAt, std::memory_order_relaxed);
            errno = err;
            return n;
        }
        // No such call here, or not allowed (an older kernel, a filter
        // that refuses calls it does not know, a flag it does not know;
        // a file system without attributes answers the older calls alike).
        way = access("/proc/self/fd", X_OK) == 0 ? kWayProc : kWayOpen;
        xattr_way.store(way, std::memory_order_relaxed);
    }
    if (way == kWayProc) {
        std::string path = "/proc/self/fd/" + std::to_string(at.dir_fd) + "/" + at.name;
        return at.follow ? getxattr(path.c_str(), kDosAttrib, value, size)
                         : lgetxattr(path.c_str(), kDosAttrib, value, size);
    }
    // Without /proc: the entry opened by its name in its directory, never
    // by a path that a rename could send elsewhere.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (at.follow ? 0 : O_NOFOLLOW);
    int fd = openat(at.dir_fd, at.name, flags);
    if (fd < 0) {
        return -1;
    }
    ssize_t n = fgetxattr(fd, kDosAttrib, value, size);
    int err = errno;
    close(fd);
    errno = err;
    return n;
}

static bool xattr_attributes(const EntryAt& at, uint32_t* attrib, int* unread)
{
    unsigned char value[256];
    ssize_t n = read_dosattrib(at, value, sizeof value);
    if (n < 0 && refused(errno)) {
        *unread = errno;
    }
    return n > 0 && parse_dosattrib(value, static_cast<size_t>(n), attrib);
}

// True when `a` is later than `b`, to the nanosecond.
static bool later(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

uint8_t host_attributes(const EntryAt& at, const struct stat& st, AttribSource source,
                        const ChangeRule& rule, int* unread)
{
    uint8_t dir_bit = S_ISDIR(st.st_mode) ? FA_DIREC : 0;
    uint32_t stored = 0;
    *unread = 0;
    // A user.* extended attribute belongs to regular files and directories
    // alone (xattr(7)): a symbolic link looked at by its own status has
    // none to read, and the kernel would say ENODATA without looking.
    bool own_link = S_ISLNK(st.st_mode) && !at.follow;
    bool found = source == AttribSource::kFatIoctl ? fat_attributes(at, &stored, unread)
                 : own_link                        ? false
                                                   : xattr_attributes(at, &stored, unread);
    if (found && rule.by_ctime) {
        // The stamp decides the archive bit; the stored byte keeps the
        // rest of DOS's view (hidden, system, read-only).
        uint8_t kept = static_cast<uint8_t>(stored & (FA_RDONLY | FA_HIDDEN | FA_SYSTEM));
        return static_cast<uint8_t>(kept | (stamp_attributes(st, rule) & (FA_ARCH | FA_DIREC)));
    }
    if (found) {
        return static_cast<uint8_t>((stored & kStoredBits) | dir_bit);
    }
    uint8_t read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? FA_RDONLY : 0;
    if (rule.by_ctime) {
        // The stamp alone decides: a stored byte that may not be read
        // leaves nothing out.
        *unread = 0;
        return stamp_attributes(st, rule);
    }
    if (*unread) {
        return dir_bit ? dir_bit : FA_ARCH | read_only;
    }
    if (dir_bit) {
        return at.name[0] == '.' ? FA_DIREC | FA_HIDDEN : FA_DIREC;
    }
    return static_cast<uint8_t>(FA_ARCH | read_only | (at.name[0] == '.' ? FA_HIDDEN : 0));
}

uint8_t stamp_attributes(const struct stat& st, const ChangeRule& rule)
{
    if (S_ISDIR(st.st_mode)) {
        return FA_DIREC;
    }
    // A rename, a cp -p, a tar extract and an in-place edit all move the
    // status-change time, where some of them keep the modification time.
    uint8_t attrib = later(st.st_ctim, rule.since) ? FA_ARCH : 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        attrib |= FA_RDONLY;
    }
    return attrib;
}

}  // namespace dos::host
