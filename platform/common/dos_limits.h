// DOS's limits, which the hosted services keep as DOS keeps them: the
// length of a current directory and the table of open files.
#pragma once

#include <stddef.h>

namespace dos {

// A current directory: 63 characters below the root, so that getcurdir
// fits 64 bytes and getcwd ("C:\" and the rest) 80.
constexpr size_t kMaxCurDir = 63;

// Open files: handles 5 to 19 (0 to 4 are the standard devices), as
// DOS's FILES=20 gives them.
constexpr int kFirstHandle = 5;
constexpr int kMaxFiles = 15;

}  // namespace dos
