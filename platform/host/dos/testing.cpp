// The test seam: restart the layer as a new run would start.

#include "platform/host/dos/testing.h"

#include "platform/host/dos/harderr.h"
#include "platform/host/dos/run.h"

namespace dos::testing {

void reset(const char* drive_map, const char* host_cwd, const char* since)
{
    host::start_run(drive_map, since, host_cwd, true);
}

int16_t raise_device_error(int16_t errval, int16_t ax)
{
    return host::raise_device_error(errval, ax);
}

}  // namespace dos::testing
