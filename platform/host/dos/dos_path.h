// DOS path syntax: an optional drive letter and colon, "\" (or "/") for
// the root and between names, "." and "..", names in any case.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/host/dos/run.h"

namespace dos::host {

struct DosPath {
    int16_t drive = 0;               // the path's drive, else the current one
    bool absolute = false;           // begins at the root
    std::vector<std::string> parts;  // the names, separators gone
    bool trailing_separator = false;
};

// Splits `path`. False for what DOS refuses: a drive letter without a
// drive, an empty name between two separators.
bool split_dos_path(const char* path, DosPath* out);

// Follows the first `count` parts from the root or the drive's current
// directory. False when a part is no directory of the drive, or ".."
// would climb above the root. May throw DeviceError.
bool resolve_dir(DriveSlot& slot, const DosPath& path, size_t count, DirPath* out);

}  // namespace dos::host
