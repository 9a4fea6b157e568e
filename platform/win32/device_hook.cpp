// What the device-error protocol of platform/shared asks of the Windows
// services: where the run keeps the hook, how a fault is told, and the
// abort answer's end.
#include <string>

#include "platform/shared/device_error.h"
#include "platform/shared/platform_calls.h"
#include "platform/win32/run.h"
#include "platform/win32/session.h"
#include "platform/win32/system.h"

namespace dos::shared {

HardErrorHandler& device_error_hook()
{
    return win32::run().hook;
}

void report_error(const char* message)
{
    std::string text = std::string("QOR: ") + message + "\r\n";
    DWORD n;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &n,
              nullptr);
}

// The Windows services mark none of their calls as the walk's: a device
// error that the hook gave up is the failure of its call alone.
void device_error_given_up(int16_t drive, int16_t code)
{
    (void)drive;
    (void)code;
}

void abort_run()
{
    console::win32::shutdown();
    ExitProcess(kAbortStatus);
}

}  // namespace dos::shared
