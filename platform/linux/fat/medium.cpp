#include "platform/linux/fat/medium.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fat {

Medium::~Medium()
{
    close();
}

void Medium::close()
{
    if (owns_fd_ && fd_ >= 0)
        ::close(fd_);  // read-only: nothing is lost if closing fails
    fd_ = -1;
    owns_fd_ = false;
}

Status Medium::open(const char* path)
{
    close();
    // O_NOATIME keeps a check from even touching the image's access time.
    // The kernel allows it only to the file's owner (or a privileged
    // user); anyone else gets EPERM and opens the image plainly.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::device_error(kErrNotReady, Area::kDos);
    fd_ = fd;
    owns_fd_ = true;
    base_bytes_ = 0;
    sector_size_ = 512;
    return Status::ok();
}

void Medium::attach(int fd)
{
    close();
    fd_ = fd;
    base_bytes_ = 0;
    sector_size_ = 512;
}

void Medium::set_window(uint64_t base_bytes, uint32_t sector_size)
{
    base_bytes_ = base_bytes;
    sector_size_ = sector_size;
}

uint64_t Medium::size_bytes() const
{
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0)
        return kUnknownSize;
    if (S_ISREG(st.st_mode))
        return static_cast<uint64_t>(st.st_size);
    uint64_t bytes = 0;
    if (S_ISBLK(st.st_mode) && ioctl(fd_, BLKGETSIZE64, &bytes) == 0)
        return bytes;
    return kUnknownSize;
}

Status Medium::read(uint64_t lba, uint32_t count, uint8_t* buf, Area area) const
{
    if (fd_ < 0)
        return Status::device_error(kErrNotReady, area);
    uint64_t want = static_cast<uint64_t>(count) * sector_size_;
    uint64_t offset = base_bytes_ + lba * sector_size_;
    uint64_t got = 0;
    // pread may return less than asked for on a block device or after a
    // signal; only a zero return means the image has ended.
    while (got < want) {
        ssize_t n = ::pread(fd_, buf + got, want - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Status::device_error(kErrReadFault, area);
        if (n == 0)
            return Status::device_error(kErrSectorNotFound, area);
        got += static_cast<uint64_t>(n);
    }
    return Status::ok();
}

}  // namespace fat
