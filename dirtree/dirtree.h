// The walk over a directory tree: depth first, post-order, from the
// current directory, reporting every entry that matches a pattern and a
// search attribute to a callback.
#pragma once

#include <stdint.h>

#include "engine/engine.h"

// Whether the walk enters a directory entry that a search found: only a
// plain directory, whose attribute byte is exactly the directory bit, and
// never "." or ".." (or any name that begins with a dot).
inline bool walk_enters(const dos::ffblk* entry)
{
    return entry->ff_attrib == dos::FA_DIREC && entry->ff_name[0] != '.';
}

// Walks the tree below the current directory of the current drive and ends
// back in it. fname is kept by pointer and must stay valid for the walk.
void DirTree(const char* fname, uint8_t attr, WalkCallback proc);
