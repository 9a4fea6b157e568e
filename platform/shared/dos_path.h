// DOS paths on the run's drives: the split (platform/shared/path_split.h)
// checked against the drives the run has, typed names turned into the
// 11-byte names of a directory's entries (host names too, under
// QOR_SINCE), and the directories a path's parts lead to.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/shared/drives.h"
#include "platform/shared/path_split.h"

namespace dos::shared {

// Splits `path` (path_split.h) on the run's drives. False for
// what DOS refuses: a drive letter without a drive, an empty name between
// two separators.
bool split_dos_path(const char* path, DosPath* out);

// True when the typed name `part` may name an entry by its host name: the
// run matches host names (ServiceState::host_names), and `part` is neither an 8.3
// name nor "." or "..", nor, in a search pattern (`wild`), a wildcard.
bool may_be_host_name(std::string_view part, bool wild);

// The 11-byte name that the typed name `part` stands for in `dir`: the
// short name of the entry whose host name it is (may_be_host_name), else
// its DOS form (parse_name11). False when it has neither. May throw
// DeviceError.
bool typed_name11(Drive& drive, const DirPath& dir, std::string_view part, bool wild, char out[11]);

// Follows the first `count` parts from the root or the drive's current
// directory. False when a part is no directory of the drive, or ".."
// would climb above the root. May throw DeviceError.
bool resolve_dir(DriveSlot& slot, const DosPath& path, size_t count, DirPath* out);

}  // namespace dos::shared
