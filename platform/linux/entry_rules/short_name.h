// Short (8.3) names for host names, made the way VFAT makes them, and the
// 11-byte form in which DOS compares names.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/work_sharing/shared_work.h"

namespace dos::host {

// Names at most this many get their short names on the calling thread.
constexpr size_t kShareNamesAbove = 4096;

// Short names for the names of one directory, in the same order. The names
// must come sorted, so that the result is the same at every listing: each
// valid 8.3 name keeps its upper-cased self unless an earlier name took it;
// every other one gets its basis name and the first free ~N tail, and past
// ~999999 a hashed basis as VFAT makes one, so that the names stay unique
// and 8.3 however many there are.
std::vector<std::string> short_names(const std::vector<std::string_view>& host_names,
                                     WorkSharing* sharing = nullptr);

// The same, each in its 11-byte form at `out` + i * `stride`, so straight
// into the records of a listing. The work is shared through `sharing`
// (may be null) when there are many names; the names are the same either
// way. True when another thread took a share. Throws std::bad_alloc.
bool assign_short_names(const std::vector<std::string_view>& host_names, char* out, size_t stride,
                        WorkSharing* sharing = nullptr);

// "README.TXT" as "README  TXT"; "." and ".." padded as they stand.
void name11_from_short(std::string_view short_name, char out[11]);

}  // namespace dos::host
