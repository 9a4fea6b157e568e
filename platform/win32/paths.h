// System paths of the run's drives: the long form of a path, and the
// failures of a call on a path told apart as device errors.
#pragma once

#include <stdint.h>

#include <string>

namespace dos::win32 {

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
