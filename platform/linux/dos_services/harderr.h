// Device errors in the host services: the protocol of the hosted layer
// (platform/shared/device_error.h), which hands each to the program's hook
// from inside the service that met it.
#pragma once

#include "platform/shared/device_error.h"

namespace dos::host {

using hosted::kMaxRetries;
using hosted::raise_device_error;
using hosted::retry_after_device_error;
using hosted::with_device_errors;

}  // namespace dos::host
