// Which failures of the system are device errors, and their DOS codes: a
// drive not ready (an empty card reader, a network drive that has gone),
// a read fault, a bad disk. Every other failure is an ordinary one, which
// the service reports by its failure value alone.
#pragma once

#include <stdint.h>

#include "platform/shared/device_error.h"

namespace dos::win32 {

// A device error travels as the shared layer's DeviceError, to the edge of
// the service, which hands it to the hook (with_device_errors).
using shared::DeviceError;
using shared::kAreaData;
using shared::kAreaDirectory;
using shared::with_device_errors;

constexpr int16_t kNotReady = 2;  // DOS's device-error code for a drive not ready

// The DOS device-error code (0 to 12) of a Win32 error code, -1 when the
// error is no device error. The system's codes 19 to 31 are DOS's own 0 to
// 12 (write-protect to general failure); media and network failures count
// as not ready, an unreadable medium as unknown media.
int16_t device_error_code(uint32_t win32_error);

// Whether a Win32 error says only that a name was not found, which on a
// drive whose root cannot be reached means the drive is not ready.
bool is_not_found(uint32_t win32_error);

}  // namespace dos::win32
