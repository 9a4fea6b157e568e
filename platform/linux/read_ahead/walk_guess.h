// Which subdirectories a walk from the root goes into next, as far as the
// drive can tell from a listing: the one place where the read-ahead
// guesses at the walk's rule. The walk's own rule decides what it enters;
// a wrong guess here costs a read, never a result. The guess has no depth
// limit of its own (that limit belongs to the walk): below the deepest
// level the walk searches, a helper may read a few directories that the
// walk then passes by, and they are dropped as the walk moves on.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/linux/listings/listing.h"

namespace dos::host {

// The DOS path length given for a directory of a walk of the whole tree,
// which has no DOS path limit; its subdirectories are given it too.
constexpr size_t kWholeTree = SIZE_MAX;

// True when a walk is expected to enter the entry `e` of a directory whose
// DOS path below the root is `dos_len` characters long; `*child_len` is
// then the length of the entry's own DOS path. A walk enters plain
// directories only (the attribute byte exactly the directory bit), never
// one whose name begins with a dot, and none whose path DOS could not make
// current (unless `dos_len` is kWholeTree).
bool walk_may_enter(const HostEntry& e, size_t dos_len, size_t* child_len);

}  // namespace dos::host
