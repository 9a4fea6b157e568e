// Cache directories by the Cache Directory Tagging convention: a directory
// that holds a regular file CACHEDIR.TAG beginning with the convention's
// signature is a cache, which backup programs leave out
// (restic, borg and tar --exclude-caches). The tag file itself stays
// where restic's rules hold, as restic keeps it, and goes with the rest
// where borg's do (ChangeRule::cache_tag_kept); a tag without the
// signature does not count.
#pragma once

#include <string_view>

namespace dos::host {

constexpr std::string_view kCacheTagName = "CACHEDIR.TAG";

// Whether the directory open as `dir_fd` holds a valid tag. The tag is
// opened without following a link and read only when it is a regular
// file: a fifo or a device in its place is never read.
bool is_cache_dir(int dir_fd);

}  // namespace dos::host
