// Paths of an image's entries with the long names that the image stores,
// for the host's list of changed files and its messages.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/linux/drive/drive.h"
#include "platform/linux/fat/volume.h"

namespace dos::host {

// The long path of the directory last asked about: a list asks for every
// changed file of a directory in turn.
struct LongPrefix {
    bool valid = false;
    std::vector<uint32_t> clusters;  // the directory's levels by first cluster
    std::string text;                // "Letters\Old\", empty at the root
};

// Drive::outside_path for a FAT drive: the path below the root, each name
// long where the image has a long name for it. `found` is the record of a
// search of `dir` that has just found the entry (its position names the
// entry's slot), or null for `dir` itself.
std::string fat_outside_path(fat::Volume& volume, LongPrefix* cache, const DirPath& dir,
                             const ffblk* found);

}  // namespace dos::host
