// Device errors in the hosted DOS services: a service that meets one hands
// it to the program's hook (harderr) from inside the call, and the hook's
// answer decides what the call does. Inside the layer a device error
// travels as a thrown DeviceError from where the system or a drive reported
// it to the service's edge (with_device_errors); none ever reaches the
// program's own code.
#pragma once

#include <stdint.h>

#include "platform/dos.h"

namespace dos::shared {

// A device error: the code that the hook gets (2 not ready, 8 sector not
// found, 11 read fault, 12 general failure) and the disk area it hit (0
// system area, 1 FAT, 2 directory, 3 data).
struct DeviceError {
    int16_t code;
    uint8_t area = 0;
};

constexpr uint8_t kAreaDirectory = 2;
constexpr uint8_t kAreaData = 3;

// Times a service repeats an operation on the hook's retry answer before
// it fails anyway.
constexpr int kMaxRetries = 3;

// Exit status of a run ended by the hook's abort answer.
constexpr int kAbortStatus = 3;

// Hands a device error on `drive` to the hook and returns true when the
// operation is to be repeated (retry, within kMaxRetries). Fail, ignore
// (nothing was read, so it fails too) and a hardretn inside the hook
// return false; abort ends the run here. Without a hook the call fails.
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

// The same for a service that reads one disk area (`area`), whose errors
// carry none of their own.
template <typename T, typename Op>
T with_device_errors(int16_t drive, uint8_t area, T failure, Op&& op)
{
    return with_device_errors(drive, failure, [&]() -> T {
        try {
            return op();
        } catch (const DeviceError& error) {
            throw DeviceError{error.code, error.area ? error.area : area};
        }
    });
}

}  // namespace dos::shared
