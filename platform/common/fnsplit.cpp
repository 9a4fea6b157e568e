// fnsplit: a path's drive, directory, name and extension, by text alone.
// The same in every build (the host's, DOS's and Windows'): it calls no
// system and uses only the C library's string functions.

#include <string.h>

#include "platform/dos.h"

namespace dos {

static void copy_part(char* out, const char* from, size_t len, size_t max)
{
    if (!out) {
        return;
    }
    len = len < max ? len : max;
    memcpy(out, from, len);
    out[len] = '\0';
}

void fnsplit(const char* path, char* drive, char* dir, char* name, char* ext)
{
    const char* p = path ? path : "";
    size_t drive_len = (p[0] && p[1] == ':') ? 2 : 0;
    copy_part(drive, p, drive_len, MAXDRIVE - 1);
    p += drive_len;
    const char* last_sep = nullptr;
    for (const char* q = p; *q; q++) {
        if (*q == '\\' || *q == '/') {
            last_sep = q;
        }
    }
    const char* base = last_sep ? last_sep + 1 : p;
    copy_part(dir, p, static_cast<size_t>(base - p), MAXDIR - 1);
    // "." and ".." are names without an extension.
    const char* dot =
        strcmp(base, ".") == 0 || strcmp(base, "..") == 0 ? nullptr : strrchr(base, '.');
    size_t name_len = dot ? static_cast<size_t>(dot - base) : strlen(base);
    copy_part(name, base, name_len, MAXFILE - 1);
    copy_part(ext, dot ? dot : "", dot ? strlen(dot) : 0, MAXEXT - 1);
}

}  // namespace dos
