// Splitting a path into drive, directory, name and extension: string work
// only, no system call.
#include <string.h>

#include "platform/dos.h"

namespace dos {
namespace {

// Copies len bytes of from into part (when it is given), keeping at most
// size - 1 of them, and terminates it.
void put_part(char* part, const char* from, size_t len, size_t size)
{
    if (!part)
        return;
    if (len > size - 1)
        len = size - 1;
    memcpy(part, from, len);
    part[len] = '\0';
}

}  // namespace

// The drive is a letter and a colon at the start; the directory runs to
// the last backslash, inclusive; the extension starts at the last dot of
// what follows, and the name is the rest. Absent parts are empty.
void fnsplit(const char* path, char* drive, char* dir, char* name, char* ext)
{
    size_t drive_len = path[0] && path[1] == ':' ? 2 : 0;
    put_part(drive, path, drive_len, MAXDRIVE);
    const char* p = path + drive_len;
    const char* last_slash = strrchr(p, '\\');
    const char* file = last_slash ? last_slash + 1 : p;
    put_part(dir, p, file - p, MAXDIR);
    const char* dot = strrchr(file, '.');
    size_t name_len = dot ? static_cast<size_t>(dot - file) : strlen(file);
    put_part(name, file, name_len, MAXFILE);
    put_part(ext, file + name_len, strlen(file + name_len), MAXEXT);
}

}  // namespace dos
