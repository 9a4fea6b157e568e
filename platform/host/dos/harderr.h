// Device errors: a drive operation that meets one goes to the program's
// device-error hook, from inside the service that failed, and the hook's
// answer decides what the service does.
#pragma once

#include <stdint.h>

#include "platform/host/drive/drive.h"

namespace dos::host {

// Times a service repeats an operation on the hook's retry answer before
// it fails anyway.
constexpr int kMaxRetries = 3;

// Hands a device error to the hook and returns true when the operation is
// to be repeated (retry, within kMaxRetries). Fail, ignore and a hardretn
// inside the hook return false; abort ends the run here. Without a hook
// the error simply fails the call.
bool retry_after_device_error(int16_t drive, const DeviceError& error, int attempt);

// Runs the hook for a device error with the given code and information
// word, as a failing service would: its answer, -1 when it gave up the
// call through hardretn or no hook is installed; an abort ends the run.
int16_t raise_device_error(int16_t errval, int16_t ax);

// Runs `op` (which returns the service's result) for a service on `drive`,
// under the device-error protocol: `failure` when the error is not retried.
template <typename T, typename Op>
T with_device_errors(int16_t drive, T failure, Op&& op)
{
    for (int attempt = 0;; attempt++) {
        try {
            return op();
        } catch (const DeviceError& error) {
            if (!retry_after_device_error(drive, error, attempt)) {
                return failure;
            }
        }
    }
}

}  // namespace dos::host
