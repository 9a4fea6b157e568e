// Attribute bytes of host files.

#include "platform/host/hostdir/dos_attr.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/host/rules/le.h"

namespace dos::host {

// Bits a stored attribute may give; directory comes from the file type and
// a volume label is never a host file.
constexpr uint8_t kStoredBits = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;

// The text form: "0x" and hex digits, nothing else.
static bool parse_hex_text(const unsigned char* value, size_t size, uint32_t* attrib)
{
    std::string text(reinterpret_cast<const char*>(value), size);
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long v = strtoul(text.c_str() + 2, &end, 16);
    if (errno != 0 || *end != '\0') {
        return false;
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

// The attribute byte of a file on a vfat or msdos mount, asked of the
// file system; false when it does not answer.
static bool fat_attributes(const std::string& path, uint32_t* attrib)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    bool ok = ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, attrib) == 0;
    close(fd);
    return ok;
}

static bool xattr_attributes(const std::string& path, uint32_t* attrib)
{
    unsigned char value[256];
    ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    return n > 0 && parse_dosattrib(value, static_cast<size_t>(n), attrib);
}

// True when `a` is later than `b`, to the nanosecond.
static bool later(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

uint8_t host_attributes(const std::string& path, const std::string& name, mode_t mode,
                        const struct timespec& ctime, AttribSource source, const ChangeRule& rule)
{
    uint8_t dir_bit = S_ISDIR(mode) ? FA_DIREC : 0;
    uint32_t stored = 0;
    bool found = source == AttribSource::fat_ioctl ? fat_attributes(path, &stored)
                                                   : xattr_attributes(path, &stored);
    if (found) {
        return static_cast<uint8_t>((stored & kStoredBits) | dir_bit);
    }
    bool dot_hidden = !rule.by_ctime && !name.empty() && name[0] == '.';
    if (dir_bit) {
        return dot_hidden ? FA_DIREC | FA_HIDDEN : FA_DIREC;
    }
    // A rename, a cp -p, a tar extract and an in-place edit all move the
    // status-change time, where some of them keep the modification time.
    uint8_t attrib = !rule.by_ctime || later(ctime, rule.since) ? FA_ARCH : 0;
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        attrib |= FA_RDONLY;
    }
    if (dot_hidden) {
        attrib |= FA_HIDDEN;
    }
    return attrib;
}

}  // namespace dos::host
