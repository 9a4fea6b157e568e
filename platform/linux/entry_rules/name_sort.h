// Sorting a directory's names in the order of their bytes, as strcmp
// orders them, shared among threads when there are many.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/linux/work_sharing/shared_work.h"

namespace dos::host {

// A name in a block of NUL-terminated names, and the record it belongs to.
struct NameRef {
    uint32_t name_at;  // offset of the name in the block
    uint32_t index;    // the caller's record
};

// Names at most this many are sorted as they stand, by std::sort.
constexpr size_t kSortShareAbove = 16384;

// Sorts `refs` by their names in `names`, which are all different. More
// than kSortShareAbove names are cut into buckets by a sample of the names
// and the buckets sorted each on its own, shared through `sharing` (may
// be null); the order is the same either way. True when another thread
// took a share. Throws std::bad_alloc.
bool sort_by_name(NameRef* refs, size_t n, const char* names, WorkSharing* sharing);

}  // namespace dos::host
