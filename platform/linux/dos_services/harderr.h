// Device errors in the host services: the protocol of the shared layer
// (platform/shared/device_error.h), which hands each to the program's hook
// from inside the service that met it.
#pragma once

#include "platform/shared/device_error.h"

namespace dos::host {

using shared::kMaxRetries;
using shared::raise_device_error;
using shared::retry_after_device_error;
using shared::with_device_errors;

}  // namespace dos::host
