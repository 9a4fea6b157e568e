// The device-error hook: harderr installs it, a failing service runs it,
// hardretn leaves it.
#include "platform/win32/harderr.h"

#include "platform/dos.h"
#include "platform/win32/run.h"
#include "platform/win32/session.h"
#include "platform/win32/system.h"

namespace dos::win32 {
namespace {

// Thrown by hardretn; caught where the service ran the hook.
struct HardReturn {};

int hook_depth = 0;  // hooks running now; hardretn is only valid inside one

// Flags of the information word's high byte: fail, retry and ignore are
// all allowed, bit 0 clear for a read, the area in bits 1 and 2.
constexpr int kAllowFail = 0x08;
constexpr int kAllowRetry = 0x10;
constexpr int kAllowIgnore = 0x20;

}  // namespace

bool retry_after_device_error(int16_t drive, uint8_t area, const DeviceError& error, int attempt)
{
    HardErrorHandler hook = run().hook;
    if (!hook)
        return false;
    int flags = kAllowFail | kAllowRetry | kAllowIgnore | (area & 3) << 1;
    auto ax = static_cast<int16_t>(flags << 8 | (drive & 0xFF));
    int16_t answer;
    hook_depth++;
    try {
        answer = hook(error.code, ax, 0, 0);
    } catch (const HardReturn&) {
        hook_depth--;
        return false;
    }
    hook_depth--;
    if (answer == HARDERR_ABORT)
        abort_run();
    return answer == HARDERR_RETRY && attempt < kMaxRetries;
}

void abort_run()
{
    console::win32::shutdown();
    ExitProcess(kAbortStatus);
}

}  // namespace dos::win32

namespace dos {

void harderr(HardErrorHandler handler)
{
    win32::run().hook = handler;
}

// The program's hook gives up the failing call; the value itself is not
// needed, every service then returns its own failure value. Outside a hook
// there is no call to give up: that is a fault of the program, and the run
// ends as an abort would end it.
void hardretn(int16_t retn)
{
    (void)retn;
    if (win32::hook_depth > 0)
        throw win32::HardReturn{};
    DWORD n;
    const char message[] = "QOR: hardretn called outside the device-error hook\r\n";
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &n, nullptr);
    win32::abort_run();
}

}  // namespace dos
