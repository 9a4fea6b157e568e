// DOS paths: an optional drive letter and colon, "\" (or "/") for the root
// and between names, "." and "..", names in any case; and their way to the
// system's directories.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/shared/path_split.h"
#include "platform/win32/run.h"

namespace dos::win32 {

using shared::DosPath;

// Splits path (shared::split_dos_path). False for what DOS refuses: a
// drive the system has not, an empty name between two separators.
bool split_dos_path(const char* path, DosPath* out);

// The 11-byte name that the typed name `part` stands for in `dir` on
// drive: when it is no 8.3 name (nor "." or "..", nor holds a wildcard),
// the short name of the entry whose long name it is, as every program of
// the system finds a file by its long name; else its DOS form
// (parse_name11, `wild` allowing wildcards). False when it has neither.
// Throws DeviceError.
bool typed_name11(int16_t drive, const Dir& dir, const std::string& part, bool wild, char out[11]);

// Follows the first count parts from the root or the drive's current
// directory; every name must be a directory's DOS name or long name
// (typed_name11). False when one is
// not, or ".." would climb above the root. Throws DeviceError.
bool resolve_dir(const DosPath& path, size_t count, Dir* out);

// The long form of a system path "X:\A\B": each level below the root by
// the name its entry has (FindFirstFileW's cFileName), so a short name
// becomes its long one. Empty when a level cannot be found.
std::wstring long_path(const std::wstring& path);

// After a system call on drive failed with win32_error: throws DeviceError
// when the failure is a device error, or when a name was not found because
// the drive's root cannot be reached (a drive not ready); returns for an
// ordinary failure.
void throw_device_error(uint32_t win32_error, int16_t drive);

}  // namespace dos::win32
