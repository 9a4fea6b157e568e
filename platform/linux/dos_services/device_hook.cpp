// What the device-error protocol of platform/shared asks of the host
// services: where the run keeps the hook, and how a fault is told.
#include <stdio.h>

#include "platform/linux/dos_services/run.h"
#include "platform/shared/device_error.h"
#include "platform/shared/platform_calls.h"

namespace dos::shared {

HardErrorHandler& device_error_hook()
{
    return host::run().hook;
}

void report_error(const char* message)
{
    fprintf(stderr, "qor: %s\n", message);
}

}  // namespace dos::shared
