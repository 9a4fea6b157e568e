// The device-error hook: harderr installs it, a failing service runs it,
// hardretn leaves it.
#include "platform/dos.h"
#include "platform/shared/device_error.h"
#include "platform/shared/platform_calls.h"

namespace dos::shared {
namespace {

// Thrown by hardretn; caught where the service ran the hook.
struct HardReturn {};

int hook_depth = 0;  // hooks running now; hardretn is only valid inside one

// Flags of the information word's high byte: a read (bit 0 clear), the
// disk area in bits 1-2, and fail, retry and ignore all allowed.
constexpr int kAllowFail = 0x08;
constexpr int kAllowRetry = 0x10;
constexpr int kAllowIgnore = 0x20;

}  // namespace

int16_t raise_device_error(int16_t errval, int16_t ax)
{
    HardErrorHandler hook = device_error_hook();
    if (!hook) {
        return -1;
    }
    int16_t answer;
    hook_depth++;
    try {
        answer = hook(errval, ax, 0, 0);
    } catch (const HardReturn&) {
        hook_depth--;
        return -1;
    } catch (...) {
        hook_depth--;
        throw;
    }
    hook_depth--;
    if (answer == HARDERR_ABORT) {
        abort_run();
    }
    return answer;
}

bool retry_after_device_error(int16_t drive, const DeviceError& error, int attempt)
{
    int flags = kAllowFail | kAllowRetry | kAllowIgnore | (error.area & 3) << 1;
    auto ax = static_cast<int16_t>(flags << 8 | (drive & 0xFF));
    // Fail, ignore (nothing was read, so it fails too), a hardretn and no
    // hook at all: the call fails.
    if (raise_device_error(error.code, ax) == HARDERR_RETRY && attempt < kMaxRetries) {
        return true;
    }
    device_error_given_up(drive, error.code);
    return false;
}

}  // namespace dos::shared

namespace dos {

void harderr(HardErrorHandler handler)
{
    shared::device_error_hook() = handler;
}

// The program's hook gives up the failing call; the value itself is not
// needed, every service then returns its own failure value. Outside a hook
// there is no call to give up: that is a fault of the program, and the run
// ends as an abort would end it.
void hardretn(int16_t retn)
{
    (void)retn;
    if (shared::hook_depth > 0) {
        throw shared::HardReturn{};
    }
    shared::report_error("hardretn called outside the device-error hook");
    shared::abort_run();
}

}  // namespace dos
