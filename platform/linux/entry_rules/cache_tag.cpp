// The cache tag of a directory.

#include "platform/linux/entry_rules/cache_tag.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos::host {

// Tells a cache directory by the opening bytes of its tag file, checking the file's type both
// before and after the open.
constexpr char kSignature[] = "Signature: 8a477f597d28d172789f06886806bc55";

bool is_cache_dir(int dir_fd)
{
    struct stat st;
    if (fstatat(dir_fd, kCacheTagName.data(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
        return false;  // no tag, or none that may be opened without a side effect
    }
    // O_NONBLOCK keeps this from waiting for a writer if a fifo has taken the name since fstatat.
    int fd = openat(dir_fd, kCacheTagName.data(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Leaves out the literal's NUL: 44 - 1 = 43 bytes.
    char head[sizeof kSignature - 1];
    size_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < sizeof head) {
            ssize_t n = read(fd, head + got, sizeof head - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<size_t>(n);
        }
    }
    close(fd);
    // A short or failed read stops at `got`, before memcmp could see unset bytes.
    return got == sizeof head && memcmp(head, kSignature, sizeof head) == 0;
}

}  // namespace dos::host
