// The forms of a current directory, and the walk's steps between them.
#include "platform/shared/current_dir.h"

#include <string.h>

namespace dos::shared {

int16_t put_curdir(const std::string& text, char* directory)
{
    if (!directory) {
        return -1;
    }
    // Copies the NUL too; no size is passed, so the caller must provide text.size() + 1 bytes.
    memcpy(directory, text.c_str(), text.size() + 1);
    return 0;
}

char* put_cwd(int16_t drive, const std::string& text, char* buf, int16_t buflen)
{
    // The 4 covers "C:\" and the NUL, so "WORK\SUB" needs 12 bytes. A negative buflen must be
    // rejected before the cast makes it huge.
    if (!buf || buflen < 0 || text.size() + 4 > static_cast<size_t>(buflen)) {
        return nullptr;
    }
    buf[0] = static_cast<char>('A' + drive);
    buf[1] = ':';
    buf[2] = '\\';
    memcpy(buf + 3, text.c_str(), text.size() + 1);
    return buf;
}

int16_t watch_walk_step(int16_t entered, const DosPath& path, bool* left_unsearched)
{
    bool one_name = !path.absolute && path.parts.size() == 1;
    *left_unsearched = one_name && path.parts[0] == ".." && entered == path.drive;
    // After entering on drive 2, ".." there sets the flag; "." just returns -1, forgetting the
    // entry.
    return one_name && path.parts[0] != "." && path.parts[0] != ".." ? path.drive : -1;
}

}  // namespace dos::shared
