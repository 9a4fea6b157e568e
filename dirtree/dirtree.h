// The walk over a directory tree: depth first, post-order, from the
// current directory, reporting every entry that matches a pattern and a
// search attribute to a callback.
#pragma once

#include <stdint.h>

#include "engine/engine.h"

// Walks the tree below the current directory of the current drive and ends
// back in it. fname is kept by pointer and must stay valid for the walk.
void DirTree(const char* fname, uint8_t attr, WalkCallback proc);
