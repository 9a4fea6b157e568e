// Mount points that a file system's own device number does not show: a
// directory of a file system mounted again below itself or below another
// mount of it (a bind mount, a root bound into itself) has the device of
// its parent. Where the kernel tells no mount id (statx before Linux 5.8)
// and openat2 cannot refuse to cross a mount (before 5.6, or refused by a
// filter), the mount table tells them, read once in a run.
#pragma once

#include <sys/stat.h>

namespace dos::host {

// True when `name` in the directory of status `dir` is the point of a
// mount whose file system is the directory's own, as the mount table said
// when it was first read in this run.
bool is_mount_point(const struct stat& dir, const char* name);

}  // namespace dos::host
