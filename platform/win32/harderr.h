// Device errors: a service that meets one hands it to the program's hook
// from inside the call, and the hook's answer decides what the call does.
// Inside the layer a device error travels as a C++ exception from where
// the system reported it to the service's edge; none ever reaches the
// program's own code.
#pragma once

#include <stdint.h>

namespace dos::win32 {

struct DeviceError {
    int16_t code;  // DOS's device-error code: 2 not ready, 11 read fault, ...
};

// The disk area a service was reading, for the information word.
constexpr uint8_t kAreaDirectory = 2;
constexpr uint8_t kAreaData = 3;

// Times a service repeats an operation on the hook's retry answer before
// it fails anyway.
constexpr int kMaxRetries = 3;

// Runs the hook for a device error on drive: true when the operation is to
// be repeated (retry, within kMaxRetries). Fail, ignore (nothing was read)
// and a hardretn inside the hook give false; abort ends the run here.
// Without a hook the call simply fails.
bool retry_after_device_error(int16_t drive, uint8_t area, const DeviceError& error, int attempt);

// Runs op (which returns the service's result, and may throw DeviceError)
// for a service on drive, under the device-error protocol: failure when
// the error is not retried.
template <typename T, typename Op>
T with_device_errors(int16_t drive, uint8_t area, T failure, Op&& op)
{
    for (int attempt = 0;; attempt++) {
        try {
            return op();
        } catch (const DeviceError& error) {
            if (!retry_after_device_error(drive, area, error, attempt))
                return failure;
        }
    }
}

// Ends the run at once, as the hook's abort answer does: no exit steps,
// only the console given back. Status kAbortStatus.
constexpr int kAbortStatus = 3;
[[noreturn]] void abort_run();

}  // namespace dos::win32
