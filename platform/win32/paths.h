// DOS paths: an optional drive letter and colon, "\" (or "/") for the root
// and between names, "." and "..", names in any case; and their way to the
// system's directories.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/hosted/dos_path.h"
#include "platform/win32/run.h"

namespace dos::win32 {

using hosted::DosPath;

// Splits path (hosted::split_dos_path). False for what DOS refuses: a
// drive the system has not, an empty name between two separators.
bool split_dos_path(const char* path, DosPath* out);

// Follows the first count parts from the root or the drive's current
// directory; every name must be a directory's DOS name. False when one is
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
